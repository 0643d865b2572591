import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UpdatePopup, updateView } from '../../../src/pages/update/UpdatePopup';
import type { UpdateWindowPayload } from '../../../src/shared/update-popup';
import { FakeIpc } from '../../fake-ipc';
import { wholeText } from '../../whole-text';

const required: UpdateWindowPayload = {
  mode: 'required',
  currentVersion: '0.3.24',
  minSupportedVersion: '0.4.0',
  latestVersion: '0.5.0',
  notes: ['修复 <b>严重</b> 问题'],
  primaryUpdateLink: 'https://example.com/get',
  fallbackUpdateLink: null,
  errorMessage: null,
};
const available: UpdateWindowPayload = {
  ...required,
  mode: 'available',
  minSupportedVersion: '0.3.0',
  fallbackUpdateLink: 'https://mirror.example/get',
};
const record = {
  latestVersion: '0.5.0',
  minSupportedVersion: '0.3.0',
  releaseUrl: 'https://example.com/get',
  notes: [],
};

let ipc: FakeIpc;
let reply: () => Promise<Response>;

beforeEach(() => {
  ipc = new FakeIpc().install();
  (ipc as { serviceOrigin?: string }).serviceOrigin = 'https://svc.example';
  for (const cmd of [
    'plugin:window|set_min_size',
    'plugin:window|set_max_size',
    'plugin:window|set_size',
    'plugin:opener|open_url',
    'show_update_window',
    'hide_update_window',
    'get_update_window_payload',
  ]) {
    ipc.answers.set(cmd, () => null);
  }
  ipc.answers.set('plugin:app|version', () => '0.3.24');
  ipc.answers.set('get_machine_uuid', () => '');
  vi.stubGlobal('requestAnimationFrame', () => 0);
  vi.stubGlobal('cancelAnimationFrame', () => {});
  vi.stubGlobal('fetch', () => reply());
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__QUORVELLA_IPC__;
  localStorage.clear();
});

const settle = () => act(async () => {});
const buttons = () => screen.queryAllByRole('button').map((b) => b.textContent);
const sent = (cmd: string) => ipc.calls.filter((c) => c.cmd === cmd).map((c) => c.args[0]);

async function show(payload: UpdateWindowPayload | null) {
  render(<UpdatePopup />);
  await settle();
  if (payload) act(() => ipc.emit('update-popup-data', payload));
}

describe('updateView', () => {
  const cases: { payload: UpdateWindowPayload | null; title: string; sentence: string; heading: string | null }[] = [
    {
      payload: required,
      title: 'Quorvella 必须更新',
      sentence: '当前版本 0.3.24 已低于最低支持版本 0.4.0，需要先升级到 0.5.0 或更高版本。',
      heading: '升级说明',
    },
    {
      payload: available,
      title: 'Quorvella 有可用更新',
      sentence: 'Quorvella 0.5.0 现已可用，你当前是 0.3.24。是否现在下载？',
      heading: '更新内容',
    },
    {
      // A mode the program has no name for reaches the page as it was sent.
      payload: { ...available, mode: 'Required' as UpdateWindowPayload['mode'] },
      title: '更新提示',
      sentence: 'Quorvella 0.5.0 现已可用，你当前是 0.3.24。是否现在下载？',
      heading: '更新内容',
    },
    { payload: null, title: '更新提示', sentence: '暂无需要展示的更新提醒。', heading: null },
  ];
  for (const c of cases) {
    it(c.title + ' ' + (c.payload?.mode ?? 'none'), () => {
      expect(updateView(c.payload)).toEqual({ title: c.title, sentence: c.sentence, notesHeading: c.heading });
    });
  }
});

describe('UpdatePopup', () => {
  const forms = [
    { name: 'required without a fallback', payload: required, buttons: ['重新检查', '立即更新'] },
    {
      name: 'required with a fallback',
      payload: { ...required, fallbackUpdateLink: 'https://m/x' },
      buttons: ['重新检查', '备用链接', '立即更新'],
    },
    {
      name: 'available with a fallback',
      payload: available,
      buttons: ['忽略本次', '稍后提醒', '备用链接', '立即更新'],
    },
    {
      name: 'available without one',
      payload: { ...available, fallbackUpdateLink: null },
      buttons: ['忽略本次', '稍后提醒', '立即更新'],
    },
    { name: 'an unknown mode', payload: { ...available, mode: 'later' as UpdateWindowPayload['mode'] }, buttons: [] },
    { name: 'no payload', payload: null, buttons: [] },
  ];
  for (const f of forms) {
    it(`offers ${f.buttons.join(', ') || 'no buttons'} for ${f.name}`, async () => {
      await show(f.payload);
      expect(buttons()).toEqual(f.buttons);
    });
  }

  it('shows the notes as text, and no heading for an empty list', async () => {
    await show(required);
    expect(screen.getByText('升级说明')).toBeTruthy();
    expect(screen.getByText('修复 <b>严重</b> 问题')).toBeTruthy();
    expect(document.querySelector('b')).toBeNull();
    act(() => ipc.emit('update-popup-data', { ...required, notes: [] }));
    expect(screen.queryByText('升级说明')).toBeNull();
  });

  it('keeps an event that arrives before the stored payload', async () => {
    let answer!: (p: UpdateWindowPayload) => void;
    ipc.answers.set('get_update_window_payload', () => new Promise((r) => (answer = r)));
    render(<UpdatePopup />);
    act(() => ipc.emit('update-popup-data', available));
    await act(async () => answer(required));
    expect(screen.getByText('Quorvella 有可用更新')).toBeTruthy();
  });

  it('ignores the version and closes, and postpones by closing only', async () => {
    await show(available);
    fireEvent.click(screen.getByRole('button', { name: '忽略本次' }));
    expect(localStorage.getItem('quorvella.ignoredUpdateVersion')).toBe('0.5.0');
    fireEvent.click(screen.getByRole('button', { name: '稍后提醒' }));
    expect(sent('hide_update_window')).toEqual([{ allowRequired: false }, { allowRequired: false }]);
    expect(screen.getByText('Quorvella 有可用更新')).toBeTruthy();
  });

  it('opens the links through the guard and logs a refused one', async () => {
    await show({ ...available, fallbackUpdateLink: 'http://example.com/x' });
    fireEvent.click(screen.getByRole('button', { name: '立即更新' }));
    fireEvent.click(screen.getByRole('button', { name: '备用链接' }));
    await settle();
    expect(sent('plugin:opener|open_url')).toEqual([{ url: 'https://example.com/get' }]);
    expect(console.error).toHaveBeenCalledWith(
      '[UpdatePopup]',
      '打开更新链接失败:',
      '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。',
    );
  });

  const json = (body: unknown, status = 200) => Promise.resolve(new Response(JSON.stringify(body), { status }));
  const rechecks = [
    {
      name: 'a recheck that finds the version supported turns the window into the available form',
      reply: () => json({ data: record }),
      title: 'Quorvella 有可用更新',
      shown: 'available',
      hidden: [],
    },
    {
      name: 'a recheck that finds no update empties the card and hides the window for good',
      reply: () => json({ data: { ...record, latestVersion: '0.3.24' } }),
      title: '更新提示',
      shown: null,
      hidden: [{ allowRequired: true }],
    },
    {
      name: 'a recheck while the service is unreachable keeps the update required, with the reason',
      reply: () => Promise.reject(new TypeError('Failed to fetch')),
      title: 'Quorvella 必须更新',
      shown: 'required',
      error: '无法连接更新服务，已跳过本次检查。',
      hidden: [],
    },
    {
      name: 'a recheck answered with a server error keeps it required too',
      reply: () => json({}, 503),
      title: 'Quorvella 必须更新',
      shown: 'required',
      error: 'HTTP 503',
      hidden: [],
    },
  ];
  for (const r of rechecks) {
    it(r.name, async () => {
      let release!: () => void;
      const gate = new Promise<void>((g) => (release = g));
      reply = () => gate.then(r.reply);
      await show(required);
      fireEvent.click(screen.getByRole('button', { name: '重新检查' }));
      await settle();
      const checking = screen.getByRole('button', { name: '检查中' }) as HTMLButtonElement;
      expect(checking.disabled).toBe(true);
      expect(checking.querySelector('svg')!.getAttribute('class')).toBe('animate-spin-slow');
      await act(async () => release());
      await settle();
      expect(screen.getByText(r.title)).toBeTruthy();
      const shows = sent('show_update_window') as { payload: UpdateWindowPayload }[];
      expect(shows.map((s) => s.payload.mode)).toEqual(r.shown ? [r.shown] : []);
      expect(sent('hide_update_window')).toEqual(r.hidden);
      if (r.error) {
        expect(shows[0].payload.errorMessage).toBe(r.error);
        expect(screen.getByText(wholeText(`最近一次检查提示：${r.error}`))).toBeTruthy();
      }
      expect(screen.queryByRole('button', { name: '检查中' })).toBeNull();
    });
  }

  it('never lets the required form close by itself', async () => {
    await show(required);
    for (const name of ['忽略本次', '稍后提醒', '关闭']) expect(screen.queryByRole('button', { name })).toBeNull();
  });

  // The window is shown after its payload came: the default button takes the focus then, and Escape postpones
  // only an optional update.
  it.each<[string, UpdateWindowPayload, { allowRequired: boolean }[]]>([
    ['an available update', available, [{ allowRequired: false }]],
    ['a required update', required, []],
  ])('puts the focus on 立即更新 when shown; Escape in %s hides it: %j', async (_, payload, hides) => {
    let visibility: DocumentVisibilityState = 'hidden';
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
    await show(payload);
    expect(document.activeElement).toBe(document.body);
    visibility = 'visible';
    act(() => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: '立即更新' }));
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'Escape' });
    expect(sent('hide_update_window')).toEqual(hides);
  });
});
