import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { decryptConfigExport, encryptConfigExport } from '../../../../src/pages/main/transfer/transfer-crypto';
import { useConfigTransfer, type TransferData } from '../../../../src/pages/main/transfer/useConfigTransfer';
import { FakeIpc } from '../../../fake-ipc';

const data: TransferData = {
  settings: { globalRefreshIntervalSec: 180, opacity: 0.82 },
  stations: [{ id: 's1', name: '主站', baseUrl: 'https://relay.example', cookie: 'session=abc' }],
  localStationReviews: [{ stationId: 's1', rating: 5, content: '稳定，响应快' }],
};
const imported = { ...data, settings: { globalRefreshIntervalSec: 60, opacity: 0.58 }, snapshots: [] };

let ipc: FakeIpc;
let written: { path: string; contents: string }[];
let messages: { message: string; title?: string; kind?: string }[];

// The hook's flows are under test here, not the key derivation, whose known-answer test holds the real count: a
// few rounds keep each derivation cheap on a loaded machine, and every flow still encrypts and decrypts for real.
const testRounds = 1000;

beforeEach(() => {
  const deriveKey = crypto.subtle.deriveKey.bind(crypto.subtle);
  vi.spyOn(crypto.subtle, 'deriveKey').mockImplementation((algorithm, ...rest) =>
    deriveKey({ ...(algorithm as Pbkdf2Params), iterations: testRounds }, ...rest),
  );
  ipc = new FakeIpc().install();
  written = [];
  messages = [];
  ipc.answers.set('plugin:dialog|save', () => '/home/u/out.json');
  ipc.answers.set('plugin:fs|write_text_file', (args) => {
    written.push(args as { path: string; contents: string });
    return null;
  });
  ipc.answers.set('plugin:dialog|message', (args) => {
    messages.push(args as { message: string });
    return true;
  });
  ipc.answers.set('plugin:dialog|open', () => '/home/u/in.json');
  ipc.answers.set('import_app_data', () => imported);
});

afterEach(() => {
  delete window.__QUORVELLA_IPC__;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function setup(overrides: { onRefreshAll?: () => Promise<unknown> } = {}) {
  const setData = vi.fn();
  const resetViewState = vi.fn();
  const onRefreshAll = vi.fn(overrides.onRefreshAll ?? (async () => imported));
  const hook = renderHook(() => useConfigTransfer({ data, setData, resetViewState, onRefreshAll }));
  return { ...hook, setData, resetViewState, onRefreshAll };
}

type Hook = ReturnType<typeof setup>['result'];

async function promptTitled(result: Hook, title: string) {
  await waitFor(() => expect(result.current.configTransferDialog?.title).toBe(title));
  return result.current.configTransferDialog!;
}

async function confirmPrompt(result: Hook, title = '确认操作') {
  await promptTitled(result, title);
  act(() => result.current.onConfigTransferDialogConfirm());
}

async function enterKey(result: Hook, title: string, typed: string) {
  await promptTitled(result, title);
  act(() => result.current.onConfigTransferDialogChange(typed));
  act(() => result.current.onConfigTransferDialogConfirm());
}

async function flowEnds(result: Hook, flow: Promise<void>) {
  await act(() => flow);
  expect(result.current.exportingConfig).toBe(false);
  expect(result.current.importingConfig).toBe(false);
  expect(result.current.configTransferDialog).toBeNull();
}

const sentCommands = () => ipc.calls.map((c) => c.cmd);

describe('exportConfig', () => {
  it('asks, takes the key twice and writes the encrypted file named by the UTC date', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-03-01T23:30:00.000Z')); // 07:30 on 2 March in UTC+8
    const { result } = setup();
    const flow = result.current.exportConfig();
    const first = await promptTitled(result, '确认操作');
    expect(first).toMatchObject({ mode: 'confirm', confirmLabel: '继续导出', cancelLabel: '取消', keyValue: '' });
    expect(first.message).toBe(
      '导出配置前需要输入 6 位英文数字混合密钥对内容加密。\n\n输入内容会自动转成大写。加密后文件仍包含站点地址、账号、密码、Cookie、API Key 和本机评价记录等敏感数据，请务必记住密钥并妥善保管文件。',
    );
    act(() => result.current.onConfigTransferDialogConfirm());
    const keyPrompt = await promptTitled(result, '设置导出 key');
    expect(keyPrompt).toMatchObject({
      mode: 'key',
      message: '请输入用于导出配置的 6 位英文数字混合密钥。输入内容会自动转成大写。',
      confirmLabel: '下一步',
      placeholder: '请输入 6 位密钥',
      hint: '仅支持 6 位英文数字混合密钥，输入后会自动转成大写。',
    });
    expect(result.current.exportingConfig).toBe(true);
    await enterKey(result, '设置导出 key', 'ab-12 cd');
    const second = await promptTitled(result, '确认导出 key');
    expect(second).toMatchObject({ message: '请再次输入同一个 6 位密钥，防止导出时输错。', confirmLabel: '确认' });
    await enterKey(result, '确认导出 key', 'AB12CD');
    await flowEnds(result, flow);

    const save = ipc.calls.find((c) => c.cmd === 'plugin:dialog|save');
    expect(save?.args[0]).toEqual({
      title: '导出 Quorvella 配置',
      defaultPath: 'quorvella-config-2026-03-01.json',
      filters: [{ name: 'JSON', extensions: ['json'] }],
    });
    expect(written).toHaveLength(1);
    expect(written[0].path).toBe('/home/u/out.json');
    const document = JSON.parse(await decryptConfigExport(written[0].contents, 'AB12CD'));
    expect(document).toMatchObject({ schemaVersion: 1, app: 'Quorvella', exportedAt: '2026-03-01T23:30:00.000Z' });
    expect([document.settings, document.stations, document.localStationReviews]).toEqual([
      data.settings,
      data.stations,
      data.localStationReviews,
    ]);
    expect(messages).toEqual([
      { message: '配置已导出并加密。导入时需要输入相同的 6 位密钥，请务必牢记。', title: '导出成功', kind: 'info' },
    ]);
  });

  it('ends before the save dialog when the two keys differ', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result } = setup();
    const flow = result.current.exportConfig();
    await confirmPrompt(result);
    await enterKey(result, '设置导出 key', 'AB12CD');
    await enterKey(result, '确认导出 key', 'AB12CE');
    await flowEnds(result, flow);
    expect(sentCommands()).toEqual(['plugin:dialog|message']);
    expect(messages).toEqual([{ message: '导出失败：两次输入的 key 不一致。', title: '导出失败', kind: 'error' }]);
  });

  const silentEnds: { name: string; steps: (result: Hook) => Promise<void>; commands: string[] }[] = [
    {
      name: 'the first confirmation is cancelled',
      steps: async (result) => {
        await promptTitled(result, '确认操作');
        act(() => result.current.onConfigTransferDialogCancel());
      },
      commands: [],
    },
    {
      name: 'the second key prompt is cancelled',
      steps: async (result) => {
        await confirmPrompt(result);
        await enterKey(result, '设置导出 key', 'AB12CD');
        await promptTitled(result, '确认导出 key');
        act(() => result.current.onConfigTransferDialogCancel());
      },
      commands: [],
    },
    {
      name: 'no path is chosen',
      steps: async (result) => {
        ipc.answers.set('plugin:dialog|save', () => null);
        await confirmPrompt(result);
        await enterKey(result, '设置导出 key', 'AB12CD');
        await enterKey(result, '确认导出 key', 'AB12CD');
      },
      commands: ['plugin:dialog|save'],
    },
  ];
  it.each(silentEnds)('ends without a word when $name', async ({ steps, commands }) => {
    const { result } = setup();
    const flow = result.current.exportConfig();
    await steps(result);
    await flowEnds(result, flow);
    expect(sentCommands()).toEqual(commands);
  });

  it('shows a failed write with the platform message', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    ipc.answers.set('plugin:fs|write_text_file', () => {
      throw 'failed to write /home/u/out.json: Permission denied';
    });
    const { result } = setup();
    const flow = result.current.exportConfig();
    await confirmPrompt(result);
    await enterKey(result, '设置导出 key', 'AB12CD');
    await enterKey(result, '确认导出 key', 'AB12CD');
    await flowEnds(result, flow);
    expect(messages).toEqual([
      { message: '导出失败：failed to write /home/u/out.json: Permission denied', title: '导出失败', kind: 'error' },
    ]);
    expect(logged).toHaveBeenCalled();
  });
});

describe('the key prompt', () => {
  it('filters typing, keeps the prompt open on a short key and clears the error on the next change', async () => {
    const { result } = setup();
    const flow = result.current.exportConfig();
    await confirmPrompt(result);
    await promptTitled(result, '设置导出 key');
    act(() => result.current.onConfigTransferDialogChange('a-b 1?2c9z7'));
    expect(result.current.configTransferDialog?.keyValue).toBe('AB12C9');
    act(() => result.current.onConfigTransferDialogChange('ab12c'));
    act(() => result.current.onConfigTransferDialogConfirm());
    expect(result.current.configTransferDialog).toMatchObject({
      title: '设置导出 key',
      keyValue: 'AB12C',
      error: '请输入 6 位英文数字密钥。',
    });
    act(() => result.current.onConfigTransferDialogChange('abcdef'));
    expect(result.current.configTransferDialog?.error).toBeUndefined();
    act(() => result.current.onConfigTransferDialogConfirm());
    expect(result.current.configTransferDialog?.error).toBe('密钥需同时包含英文和数字。');
    act(() => result.current.onConfigTransferDialogCancel());
    await flowEnds(result, flow);
  });

  it('takes no typing in a confirmation', async () => {
    const { result } = setup();
    const flow = result.current.exportConfig();
    await promptTitled(result, '确认操作');
    act(() => result.current.onConfigTransferDialogChange('AB12CD'));
    expect(result.current.configTransferDialog?.keyValue).toBe('');
    act(() => result.current.onConfigTransferDialogCancel());
    await flowEnds(result, flow);
  });
});

describe('importConfig', () => {
  let fileText: string;
  beforeEach(async () => {
    fileText = await encryptConfigExport(
      JSON.stringify({ schemaVersion: 1, settings: imported.settings, stations: imported.stations }),
      'QX7K2M',
    );
    ipc.answers.set('plugin:fs|read_text_file', () => fileText);
  });

  async function runImport(result: Hook, key: string) {
    const flow = result.current.importConfig();
    const first = await promptTitled(result, '确认操作');
    expect(first).toMatchObject({
      confirmLabel: '继续导入',
      message:
        '导入配置时需要输入导出时设置的 6 位英文数字混合密钥进行解密。\n\n输入内容会自动转成大写。导入会覆盖当前的站点、偏好设置和本机评价记录，请确认文件来源可信。',
    });
    act(() => result.current.onConfigTransferDialogConfirm());
    const keyPrompt = await promptTitled(result, '输入导入 key');
    expect(keyPrompt).toMatchObject({
      message: '请输入导出时设置的 6 位密钥，用于解密配置文件。',
      confirmLabel: '开始解密',
    });
    expect(result.current.importingConfig).toBe(true);
    await enterKey(result, '输入导入 key', key);
    await flowEnds(result, flow);
  }

  it('decrypts, imports, adopts the answer, resets the view and refreshes', async () => {
    const { result, setData, resetViewState, onRefreshAll } = setup();
    await runImport(result, 'qx7k2m');
    expect(ipc.calls.find((c) => c.cmd === 'plugin:dialog|open')?.args[0]).toEqual({
      title: '导入 Quorvella 配置',
      filters: [{ name: 'JSON', extensions: ['json'] }],
    });
    expect(ipc.calls.find((c) => c.cmd === 'plugin:fs|read_text_file')?.args[0]).toEqual({ path: '/home/u/in.json' });
    expect(ipc.calls.find((c) => c.cmd === 'import_app_data')?.args[0]).toEqual({
      input: { settings: imported.settings, stations: imported.stations, localStationReviews: [] },
    });
    expect(setData).toHaveBeenCalledWith(imported);
    expect(resetViewState).toHaveBeenCalledTimes(1);
    expect(onRefreshAll).toHaveBeenCalledTimes(1);
    expect(messages).toEqual([{ message: '配置已解密、导入并刷新完成。', title: '导入成功', kind: 'info' }]);
  });

  it('reports the import as done when only the refresh after it fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result, setData } = setup({ onRefreshAll: () => Promise.reject('刷新失败') });
    await runImport(result, 'QX7K2M');
    expect(setData).toHaveBeenCalledWith(imported);
    expect(messages).toEqual([
      { message: '配置已导入，但刷新失败，请稍后手动刷新一次。', title: '导入成功', kind: 'warning' },
    ]);
  });

  const failures: { name: string; prepare: () => unknown; key?: string; shown: string; reachesProgram: boolean }[] = [
    {
      name: 'a wrong key',
      prepare: () => {},
      key: 'QX7K2N',
      shown: '导入失败：解密失败，请确认输入的 key 是否正确。',
      reachesProgram: false,
    },
    {
      name: 'a file that is no export',
      prepare: () => (fileText = '{"stations":[]}'),
      shown: '导入失败：导入文件不是受支持的加密配置文件。',
      reachesProgram: false,
    },
    {
      name: 'a document without stations',
      prepare: async () => (fileText = await encryptConfigExport(JSON.stringify({ settings: {} }), 'QX7K2M')),
      shown: '导入失败：导入文件缺少 stations。',
      reachesProgram: false,
    },
    {
      name: 'a refusal of the program',
      prepare: () =>
        ipc.answers.set('import_app_data', () => {
          throw '站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）';
        }),
      shown: '导入失败：站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）',
      reachesProgram: true,
    },
  ];
  it.each(failures)('shows $name and changes nothing', async ({ prepare, key, shown, reachesProgram }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await prepare();
    const { result, setData, resetViewState, onRefreshAll } = setup();
    await runImport(result, key ?? 'QX7K2M');
    expect(messages).toEqual([{ message: shown, title: '导入失败', kind: 'error' }]);
    expect(sentCommands().includes('import_app_data')).toBe(reachesProgram);
    expect(setData).not.toHaveBeenCalled();
    expect(resetViewState).not.toHaveBeenCalled();
    expect(onRefreshAll).not.toHaveBeenCalled();
  });

  it('shows a refused read before asking for the key', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    ipc.answers.set('plugin:fs|read_text_file', () => {
      throw '文件 /home/u/in.json 超过 8 MiB，不能读取';
    });
    const { result } = setup();
    const flow = result.current.importConfig();
    await confirmPrompt(result);
    await flowEnds(result, flow);
    expect(messages).toEqual([
      { message: '导入失败：文件 /home/u/in.json 超过 8 MiB，不能读取', title: '导入失败', kind: 'error' },
    ]);
  });

  it.each([
    ['no path', null],
    ['a list of paths', ['/a.json', '/b.json']],
  ])('ends without a word on %s', async (_, answer) => {
    ipc.answers.set('plugin:dialog|open', () => answer);
    const { result } = setup();
    const flow = result.current.importConfig();
    await confirmPrompt(result);
    await flowEnds(result, flow);
    expect(sentCommands()).toEqual(['plugin:dialog|open']);
  });

  it('ends without a word when the key entry is cancelled', async () => {
    const { result, setData } = setup();
    const flow = result.current.importConfig();
    await confirmPrompt(result);
    await promptTitled(result, '输入导入 key');
    act(() => result.current.onConfigTransferDialogCancel());
    await flowEnds(result, flow);
    expect(sentCommands()).toEqual(['plugin:dialog|open', 'plugin:fs|read_text_file']);
    expect(setData).not.toHaveBeenCalled();
  });
});

describe('exportConfigQr', () => {
  it('shows the encrypted export as frames and writes no file', async () => {
    const { result } = setup();
    const flow = result.current.exportConfigQr();
    const first = await promptTitled(result, '确认操作');
    expect(first.message).toBe(
      '将以二维码形式展示当前配置，请用手机端 Quorvella 的「扫码导入」对准屏幕。\n\n二维码内容仍使用 6 位英文数字混合密钥加密，输入内容会自动转成大写。展示过程中请勿截图或被他人拍摄；扫描完成后再次输入相同的密钥即可在手机端导入。',
    );
    act(() => result.current.onConfigTransferDialogConfirm());
    await enterKey(result, '设置导出 key', 'AB12CD');
    await enterKey(result, '确认导出 key', 'AB12CD');
    await flowEnds(result, flow);
    const plan = result.current.qrExportPlan!;
    const text = plan.frames.map((f) => f.split('|').slice(6).join('|')).join('');
    expect(text.length).toBe(plan.dataLen);
    expect(JSON.parse(await decryptConfigExport(text, 'AB12CD')).stations).toEqual(data.stations);
    expect(sentCommands()).toEqual([]);
    act(() => result.current.closeQrExport());
    expect(result.current.qrExportPlan).toBeNull();
  });

  it('shows a failure under its own prefix and opens no dialog', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result } = setup();
    const flow = result.current.exportConfigQr();
    await confirmPrompt(result);
    await enterKey(result, '设置导出 key', 'AB12CD');
    await enterKey(result, '确认导出 key', 'CD34EF');
    await flowEnds(result, flow);
    expect(result.current.qrExportPlan).toBeNull();
    expect(messages).toEqual([
      { message: '生成二维码失败：两次输入的 key 不一致。', title: '导出失败', kind: 'error' },
    ]);
  });
});

describe('the transfer key', () => {
  it('never reaches the console, a bridge call, a request or page storage', async () => {
    const seen: unknown[] = [];
    for (const method of ['log', 'info', 'warn', 'error', 'debug'] as const)
      vi.spyOn(console, method).mockImplementation((...args: unknown[]) => void seen.push(args));
    const fetchSpy = vi.fn(async (...args: unknown[]) => {
      seen.push(args);
      return new Response('{}');
    });
    vi.stubGlobal('fetch', fetchSpy);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation((...args: unknown[]) => void seen.push(args));
    const key = 'QX7K2M';
    const typed = ' qx-7k 2m ';
    ipc.answers.set('plugin:fs|read_text_file', () => written[0]?.contents ?? '');
    const { result } = setup({ onRefreshAll: () => Promise.reject('refresh failed') });

    const exported = result.current.exportConfig();
    await confirmPrompt(result);
    await promptTitled(result, '设置导出 key');
    act(() => result.current.onConfigTransferDialogChange('qx7k2'));
    act(() => result.current.onConfigTransferDialogConfirm()); // refused: too short
    await enterKey(result, '设置导出 key', typed);
    await enterKey(result, '确认导出 key', key);
    await flowEnds(result, exported);

    const qr = result.current.exportConfigQr();
    await confirmPrompt(result);
    await enterKey(result, '设置导出 key', key);
    await enterKey(result, '确认导出 key', 'QX7K2N'); // refused: the keys differ
    await flowEnds(result, qr);

    for (const attempt of ['QX7K3M', typed]) {
      const imported = result.current.importConfig();
      await confirmPrompt(result);
      await enterKey(result, '输入导入 key', attempt);
      await flowEnds(result, imported);
    }
    vi.unstubAllGlobals();

    // The import with the right key went through to the program; the wrong one was refused.
    expect(messages.map((m) => m.title)).toEqual(['导出成功', '导出失败', '导入失败', '导入成功']);
    const everything = JSON.stringify([seen, ipc.calls, messages]);
    for (const k of [key, 'QX7K2N', 'QX7K3M', 'qx7k2m', 'qx-7k 2m', 'qx7k2']) expect(everything).not.toContain(k);
    expect(everything).toContain('ciphertext');
  });
});
