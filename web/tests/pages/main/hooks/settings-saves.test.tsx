import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialAppData, type AppData, type AppSettings } from '../../../../src/pages/main/data/types';
import { useAppData } from '../../../../src/pages/main/hooks/useAppData';
import { useStationActions } from '../../../../src/pages/main/hooks/useStationActions';
import { FakeIpc } from '../../../fake-ipc';

// The program's side: the stored settings and the save_settings calls still waiting for their answer.
let stored: AppSettings;
let pending: { settings: AppSettings; answer: () => void; refuse: (text: string) => void }[];
let ipc: FakeIpc;

const withInterval = (globalRefreshIntervalSec: number): AppSettings => ({
  ...initialAppData().settings,
  globalRefreshIntervalSec,
});
const programData = (): AppData => ({ ...initialAppData(), settings: stored });

beforeEach(() => {
  stored = withInterval(180);
  pending = [];
  ipc = new FakeIpc().install();
  ipc.answers.set('get_app_data', () => programData());
  ipc.answers.set('get_persistence_notice', () => null);
  ipc.answers.set(
    'save_settings',
    (args) =>
      new Promise((resolve, reject) => {
        const { settings } = args as { settings: AppSettings };
        pending.push({
          settings,
          answer: () => {
            stored = settings;
            resolve(programData());
          },
          refuse: reject,
        });
      }),
  );
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  delete window.__QUORVELLA_IPC__;
  vi.restoreAllMocks();
});

function renderPage() {
  return renderHook(() => {
    const app = useAppData();
    const actions = useStationActions({
      data: app.data,
      setData: app.setData,
      holdSettings: app.holdSettings,
      snapshots: app.snapshots,
      onStationRemoved: () => {},
      suppressStationsChangedRefresh: app.suppressStationsChangedRefresh,
    });
    return { app, actions };
  });
}

const flush = () => act(async () => {});
const sentIntervals = () =>
  ipc.calls
    .filter((c) => c.cmd === 'save_settings')
    .map((c) => (c.args[0] as { settings: AppSettings }).settings.globalRefreshIntervalSec);

describe('settings saves from typing', () => {
  it('go out one after another and keep the newest value through older answers and reloads', async () => {
    const { result } = renderPage();
    await flush();
    const shown = () => result.current.app.data.settings.globalRefreshIntervalSec;
    expect(shown()).toBe(180);

    const saves: Promise<void>[] = [];
    for (const typed of [3, 30, 300])
      act(() => void saves.push(result.current.actions.saveSettings(withInterval(typed))));
    await flush();
    expect(shown()).toBe(300);
    expect(sentIntervals()).toEqual([3]);

    for (const step of [0, 1]) {
      // The program answers an older save and announces it; the reload that follows reads the older value.
      await act(async () => pending[step].answer());
      act(() => ipc.emit('settings-updated', stored));
      await flush();
      expect(shown()).toBe(300);
      expect(sentIntervals()).toEqual([3, 30, 300].slice(0, step + 2));
    }
    await act(async () => pending[2].answer());
    await act(() => Promise.all(saves));
    expect(shown()).toBe(300);
    expect(stored.globalRefreshIntervalSec).toBe(300);
  });

  it('take the answer of the newest save as it comes back', async () => {
    const { result } = renderPage();
    await flush();
    ipc.answers.set('save_settings', () => ({
      ...programData(),
      settings: { ...withInterval(60), refreshConcurrency: 10 },
    }));
    await act(() => result.current.actions.saveSettings({ ...withInterval(60), refreshConcurrency: 42 }));
    expect(result.current.app.data.settings.refreshConcurrency).toBe(10);
  });

  it('put the stored settings back when the newest save is refused', async () => {
    const { result } = renderPage();
    await flush();
    const first = result.current.actions.saveSettings(withInterval(20));
    const second = result.current.actions.saveSettings(withInterval(2.5));
    await flush();
    await act(async () => pending[0].answer());
    await flush();
    expect(result.current.app.data.settings.globalRefreshIntervalSec).toBe(2.5);
    await act(async () => pending[1].refuse('invalid args `settings` for command `save_settings`'));
    await act(() => Promise.all([first, second]));
    expect(result.current.app.data.settings.globalRefreshIntervalSec).toBe(20);
  });

  it('let a reload that started after the newest answer show what the program holds', async () => {
    const { result } = renderPage();
    await flush();
    const save = result.current.actions.saveSettings(withInterval(45));
    await flush();
    await act(async () => pending[0].answer());
    await act(() => save);
    stored = withInterval(90); // changed elsewhere
    act(() => ipc.emit('settings-updated', stored));
    await flush();
    expect(result.current.app.data.settings.globalRefreshIntervalSec).toBe(90);
  });
});
