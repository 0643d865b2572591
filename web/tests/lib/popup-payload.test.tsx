import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { usePopupPayload } from '../../src/lib/popup-payload';
import type { ForceReminderPayload } from '../../src/generated/bridge';
import { FakeIpc } from '../fake-ipc';

const reminder = (n: number): ForceReminderPayload => ({ content: `c${n}`, mode: 'once', type: 'info' });

describe('usePopupPayload', () => {
  let ipc: FakeIpc;
  let answer: (value: unknown) => void;
  let refuse: (message: string) => void;
  const request = () =>
    new Promise<ForceReminderPayload | null>((resolve, reject) => {
      answer = resolve as (value: unknown) => void;
      refuse = reject;
    });

  beforeEach(() => {
    ipc = new FakeIpc().install();
  });
  afterEach(() => {
    cleanup();
    delete window.__QUORVELLA_IPC__;
    vi.restoreAllMocks();
  });

  const cases = [
    { name: 'takes the answer when nothing came first', events: [], local: false, shown: reminder(1) },
    { name: 'takes a null answer', events: [], local: false, answer: null, shown: null },
    { name: 'drops an answer that arrives after an event', events: [reminder(2)], local: false, shown: reminder(2) },
    { name: 'drops an answer after two events', events: [reminder(2), reminder(3)], local: false, shown: reminder(3) },
    { name: "drops an answer after the page's own change", events: [], local: true, shown: null },
  ];
  for (const c of cases) {
    it(c.name, async () => {
      const { result } = renderHook(() => usePopupPayload(request, 'force-reminder-data', 'Test'));
      for (const payload of c.events) act(() => ipc.emit('force-reminder-data', payload));
      if (c.local) act(() => result.current[1](null));
      await act(async () => answer('answer' in c ? c.answer : reminder(1)));
      expect(result.current[0]).toEqual(c.shown);
    });
  }

  it('follows every later event, and logs a refused request', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result, unmount } = renderHook(() => usePopupPayload(request, 'force-reminder-data', 'Test'));
    await act(async () => refuse('应用尚未完成初始化，请稍后再试'));
    expect(log).toHaveBeenCalledWith('[Test]', '读取提醒内容失败:', '应用尚未完成初始化，请稍后再试');
    expect(result.current[0]).toBeNull();
    act(() => ipc.emit('force-reminder-data', reminder(5)));
    expect(result.current[0]).toEqual(reminder(5));
    unmount();
    await act(async () => {});
    expect(ipc.listenerCount('force-reminder-data')).toBe(0);
  });
});
