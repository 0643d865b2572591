import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { updateStatusText, useUpdateCheck } from '../../src/shared/useUpdateCheck';
import type { UpdateCheckResult } from '../../src/shared/update-popup';
import { FakeIpc } from '../fake-ipc';

const manifest = {
  latestVersion: '0.4.0',
  minSupportedVersion: '0.3.0',
  releaseUrl: 'https://example.com/a',
  notes: [],
};

describe('updateStatusText', () => {
  const cases: { result: UpdateCheckResult | null; ignored?: boolean; text: string }[] = [
    { result: null, text: '启动后会自动检查一次更新。' },
    { result: { status: 'error', currentVersion: '1', errorMessage: 'HTTP 500' }, text: '更新检查失败：HTTP 500' },
    { result: { status: 'error', currentVersion: '1', errorMessage: '' }, text: '更新检查失败：未知错误' },
    {
      result: { status: 'required', currentVersion: '0.2', manifest },
      text: '当前版本低于最低支持版本 v0.3.0，需要尽快升级。',
    },
    {
      result: { status: 'available', currentVersion: '0.3.24', manifest },
      ignored: true,
      text: '新版本 v0.4.0 已被忽略，可手动更新或恢复提醒。',
    },
    {
      result: { status: 'available', currentVersion: '0.3.24', manifest },
      text: '发现新版本 v0.4.0，启动时会弹窗提醒。',
    },
    { result: { status: 'none', currentVersion: '0.4.0', manifest }, text: '当前已是最新版本 v0.4.0。' },
  ];
  for (const c of cases) {
    it(c.text, () => {
      expect(updateStatusText(c.result, c.ignored ?? false)).toBe(c.text);
    });
  }
});

describe('useUpdateCheck', () => {
  let ipc: FakeIpc;
  let record: object;

  beforeEach(() => {
    ipc = new FakeIpc().install();
    (ipc as { serviceOrigin?: string }).serviceOrigin = 'https://svc.example';
    ipc.answers.set('plugin:app|version', () => '0.3.24');
    ipc.answers.set('get_machine_uuid', () => '');
    ipc.answers.set('get_update_window_payload', () => null);
    ipc.answers.set('show_update_window', () => null);
    ipc.answers.set('hide_update_window', () => null);
    record = { ...manifest, fallbackReleaseUrl: 'https://mirror.example/b' };
    vi.stubGlobal('fetch', () => Promise.resolve(new Response(JSON.stringify({ data: record }))));
  });
  afterEach(() => {
    cleanup();
    delete window.__QUORVELLA_IPC__;
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  const shows = () => ipc.calls.filter((c) => c.cmd === 'show_update_window').length;

  it('reads the ignored version at start and reports an ignored available update without showing it', async () => {
    localStorage.setItem('quorvella.ignoredUpdateVersion', '0.4.0');
    const { result } = renderHook(() => useUpdateCheck());
    expect(result.current.updateStatusText).toBe('启动后会自动检查一次更新。');
    await act(() => result.current.runUpdateCheck(true));
    expect(result.current.isLatestVersionIgnored).toBe(true);
    expect(result.current.primaryUpdateLink).toBe('https://example.com/a');
    expect(result.current.fallbackUpdateLink).toBe('https://mirror.example/b');
    expect(shows()).toBe(0);
    expect(ipc.calls.map((c) => c.cmd)).toContain('hide_update_window');

    await act(() => result.current.restoreUpdateReminder());
    expect(localStorage.getItem('quorvella.ignoredUpdateVersion')).toBeNull();
    expect(result.current.isLatestVersionIgnored).toBe(false);
    expect(shows()).toBe(1);
  });

  it('shows checking only for a check that is not silent', async () => {
    let answer!: (r: Response) => void;
    vi.stubGlobal('fetch', () => new Promise<Response>((r) => (answer = r)));
    const { result } = renderHook(() => useUpdateCheck());
    let run!: Promise<void>;
    act(() => {
      run = result.current.runUpdateCheck();
    });
    expect(result.current.checkingUpdates).toBe(true);
    await vi.waitFor(() => expect(answer).toBeDefined());
    await act(async () => {
      answer(new Response(JSON.stringify({ data: record })));
      await run;
    });
    expect(result.current.checkingUpdates).toBe(false);
    expect(result.current.updateStatusText).toBe('发现新版本 v0.4.0，启动时会弹窗提醒。');
  });

  it('clears the ignore when the version is current', async () => {
    localStorage.setItem('quorvella.ignoredUpdateVersion', '0.4.0');
    record = { ...manifest, latestVersion: '0.3.24' };
    const { result } = renderHook(() => useUpdateCheck());
    await act(() => result.current.runUpdateCheck(true));
    expect(localStorage.getItem('quorvella.ignoredUpdateVersion')).toBeNull();
    expect(result.current.updateStatusText).toBe('当前已是最新版本 v0.3.24。');
  });

  it('follows an ignore chosen in another window', async () => {
    const { result } = renderHook(() => useUpdateCheck());
    await act(() => result.current.runUpdateCheck(true));
    expect(result.current.isLatestVersionIgnored).toBe(false);
    act(() => {
      localStorage.setItem('quorvella.ignoredUpdateVersion', '0.4.0');
      window.dispatchEvent(new StorageEvent('storage', { key: 'quorvella.ignoredUpdateVersion', newValue: '0.4.0' }));
    });
    expect(result.current.isLatestVersionIgnored).toBe(true);
  });

  it('logs a refused window call and keeps the result', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    ipc.answers.set('show_update_window', () => Promise.reject('未找到窗口'));
    const { result } = renderHook(() => useUpdateCheck());
    await act(() => result.current.runUpdateCheck());
    expect(log).toHaveBeenCalledWith('[useUpdateCheck]', '更新提醒窗口操作失败:', '未找到窗口');
    expect(result.current.updateInfo?.status).toBe('available');
    expect(result.current.checkingUpdates).toBe(false);
    log.mockRestore();
  });
});
