import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialAppData, type AppData } from '../../../src/pages/main/data/types';
import { historyBatchMs, useAppData } from '../../../src/pages/main/hooks/useAppData';
import { useProgressiveCount } from '../../../src/pages/main/hooks/useProgressiveCount';
import { useStationActions } from '../../../src/pages/main/hooks/useStationActions';
import { useStationForm } from '../../../src/pages/main/hooks/useStationForm';
import { FakeIpc } from '../../fake-ipc';
import { snapshot, station } from './fixtures';

// A promise the test settles by hand, standing for a command still on its way.
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function dataWith(...ids: string[]): AppData {
  return { ...initialAppData(), stations: ids.map((id) => station(id)) };
}

const flush = () => act(async () => {});

let ipc: FakeIpc;
beforeEach(() => {
  ipc = new FakeIpc().install();
  ipc.answers.set('get_persistence_notice', () => null);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('useAppData', () => {
  it('retries a failed load every 400 ms until it succeeds, and stops retrying when unmounted', async () => {
    vi.useFakeTimers();
    let failures = 2;
    ipc.answers.set('get_app_data', () => {
      if (failures-- > 0) throw '应用尚未完成初始化，请稍后再试';
      return dataWith('a');
    });
    const { result, unmount } = renderHook(() => useAppData());
    await flush();
    expect(result.current.initialLoaded).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(399));
    expect(ipc.calls.filter((c) => c.cmd === 'get_app_data')).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    await act(() => vi.advanceTimersByTimeAsync(400));
    expect(result.current.initialLoaded).toBe(true);
    expect(result.current.data.stations.map((s) => s.id)).toEqual(['a']);
    expect(console.error).toHaveBeenCalledWith(
      '[useAppData] get_app_data failed, will retry:',
      '应用尚未完成初始化，请稍后再试',
    );

    ipc.answers.set('get_app_data', () => {
      throw 'down';
    });
    ipc.emit('settings-updated', {});
    await flush();
    unmount();
    const before = ipc.calls.length;
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(ipc.calls.length).toBe(before);
    expect(ipc.listenerCount('snapshot-updated')).toBe(0);
  });

  it('keeps an answer applied after a load started: the older load does not overwrite it', async () => {
    const slow = deferred<AppData>();
    let first = true;
    ipc.answers.set('get_app_data', () => {
      if (first) {
        first = false;
        return slow.promise;
      }
      return dataWith('fresh-load');
    });
    const { result } = renderHook(() => useAppData());
    await flush();
    act(() => result.current.setData(dataWith('command-answer')));
    slow.resolve(dataWith('stale'));
    await flush();
    expect(result.current.data.stations.map((s) => s.id)).toEqual(['command-answer']);
    // A load started afterwards does land.
    ipc.emit('settings-updated', {});
    await flush();
    expect(result.current.data.stations.map((s) => s.id)).toEqual(['fresh-load']);
  });

  it('ignores stations-changed until the quiet deadline and reloads from it on', async () => {
    vi.useFakeTimers();
    ipc.answers.set('get_app_data', () => dataWith('a'));
    const { result } = renderHook(() => useAppData());
    await flush();
    const loads = () => ipc.calls.filter((c) => c.cmd === 'get_app_data').length;
    act(() => result.current.suppressStationsChangedRefresh());
    await act(() => vi.advanceTimersByTimeAsync(799));
    ipc.emit('stations-changed', null);
    expect(loads()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    ipc.emit('stations-changed', null);
    expect(loads()).toBe(2);
  });

  it('asks for one load after the running one for all the stations-changed that came meanwhile', async () => {
    const answers: ReturnType<typeof deferred<AppData>>[] = [];
    ipc.answers.set('get_app_data', () => {
      const next = deferred<AppData>();
      answers.push(next);
      return next.promise;
    });
    const { result } = renderHook(() => useAppData());
    await flush();
    for (let i = 0; i < 12; ++i) ipc.emit('stations-changed', null);
    expect(answers).toHaveLength(1);
    answers[0].resolve(dataWith('first'));
    await flush();
    expect(answers).toHaveLength(2);
    expect(result.current.data.stations.map((s) => s.id)).toEqual(['first']);
    answers[1].resolve(dataWith('after-the-events'));
    await flush();
    expect(answers).toHaveLength(2);
    expect(result.current.data.stations.map((s) => s.id)).toEqual(['after-the-events']);
  });

  it('applies snapshot and history events on top of the data', async () => {
    ipc.answers.set('get_app_data', () => ({ ...dataWith('a', 'b'), snapshots: [snapshot('a'), snapshot('b')] }));
    const { result } = renderHook(() => useAppData());
    await flush();
    act(() => ipc.emit('snapshot-updated', snapshot('a', { currentBalance: 99 })));
    expect(result.current.data.snapshots.map((s) => s.stationId)).toEqual(['b', 'a']);
    expect(result.current.snapshots.get('a')?.currentBalance).toBe(99);
    const now = Math.floor(Date.now() / 1000);
    vi.useFakeTimers();
    act(() => ipc.emit('balance-history-updated', { stationId: 'a', currency: 'USD', balance: 3, fetchedAt: now }));
    act(() => ipc.emit('balance-history-updated', { stationId: 'a', currency: 'USD', balance: 4, fetchedAt: 5 }));
    // The points of one round are added together, a moment after the first arrived.
    expect(result.current.data.balanceHistory).toEqual([]);
    act(() => vi.advanceTimersByTime(historyBatchMs));
    expect(result.current.data.balanceHistory.map((p) => p.balance)).toEqual([3]);
  });

  it('drops the history points still waiting when a whole answer lands, which carries them', async () => {
    const now = Math.floor(Date.now() / 1000);
    const point = { stationId: 'a', currency: 'USD', balance: 3, fetchedAt: now };
    ipc.answers.set('get_app_data', () => dataWith('a'));
    const { result } = renderHook(() => useAppData());
    await flush();
    vi.useFakeTimers();
    act(() => ipc.emit('balance-history-updated', point));
    act(() => result.current.setData({ ...dataWith('a'), balanceHistory: [point] }));
    act(() => vi.advanceTimersByTime(historyBatchMs));
    expect(result.current.data.balanceHistory).toEqual([point]);
  });
});

describe('useProgressiveCount', () => {
  // Each step waits for a frame and the task after it.
  const nextPaint = () =>
    act(async () => {
      await vi.advanceTimersByTimeAsync(20);
    });

  it('draws a long list a screenful first, then a step per painted frame, then every later length at once', async () => {
    vi.useFakeTimers();
    const { result, rerender } = renderHook(({ total }) => useProgressiveCount(total, () => 10, 25), {
      initialProps: { total: 0 },
    });
    expect(result.current).toBe(0);
    await nextPaint();
    rerender({ total: 60 });
    expect(result.current).toBe(10);
    const drawn = [];
    for (let i = 0; i < 3; i++) {
      await nextPaint();
      drawn.push(result.current);
    }
    expect(drawn).toEqual([35, 60, 60]);
    // Filled once: a search that narrows and widens the list, or new stations, are drawn whole.
    rerender({ total: 5 });
    expect(result.current).toBe(5);
    rerender({ total: 200 });
    expect(result.current).toBe(200);
  });

  it('draws a short list whole at once', () => {
    const { result } = renderHook(() => useProgressiveCount(7, () => 10, 25));
    expect(result.current).toBe(7);
  });
});

describe('useStationForm', () => {
  function renderForm() {
    const setData = vi.fn();
    const refresh = vi.fn((_id: string) => Promise.resolve());
    const hook = renderHook(() => useStationForm({ setData, onRefreshStation: refresh }));
    return { ...hook, setData, refresh };
  }

  it.each([
    [{ stationType: 'sub2api' }, 'sub2api', '', 'sub2api', true],
    [{ stationType: ' newapi ' }, 'newapi', '', 'newapi', false],
    [{ stationType: 'deepseek' }, 'unsupported', 'deepseek', '', false],
    [{ stationType: 'Sub2API' }, 'unsupported', 'Sub2API', '', false],
    // Names every object carries are not kinds either.
    [{ stationType: 'constructor' }, 'unsupported', 'constructor', '', false],
    [{ stationType: '__proto__' }, 'unsupported', '__proto__', '', false],
    [{ stationType: 'unknown' }, 'unknown', '', '', false],
    [{ stationType: '   ' }, 'unknown', '', '', false],
    [{}, 'unknown', '', '', false],
  ])('answer %j gives class %s', async (answer, kind, unsupported, stationType, cleared) => {
    ipc.answers.set('detect_station_type', () => answer);
    const { result } = renderForm();
    act(() => result.current.addStation());
    act(() => result.current.setDraft((d) => ({ ...d, cookie: 'c', newApiUser: '7' })));
    await act(() => result.current.detectStationType(' Example.com/console '));
    expect(ipc.calls.at(-1)).toEqual({ cmd: 'detect_station_type', args: [{ baseUrl: 'https://example.com' }] });
    expect(result.current.detectedType).toBe(kind);
    expect(result.current.unsupportedDetectedType).toBe(unsupported);
    expect(result.current.draft.stationType).toBe(stationType);
    expect(result.current.draft.baseUrl).toBe('https://example.com');
    expect(result.current.draft.cookie).toBe(cleared ? '' : 'c');
    expect(result.current.detectingType).toBe(false);
  });

  it('makes no call for an address that does not normalise', async () => {
    const { result } = renderForm();
    act(() => result.current.addStation());
    await act(() => result.current.detectStationType('ftp://files.example'));
    expect(ipc.calls).toHaveLength(0);
    expect(result.current.detectedType).toBe('idle');
    expect(result.current.draft.baseUrl).toBe('');
  });

  it.each([
    ['an address', ' Example.com/console ', true, 'https://example.com', false, true],
    ['another scheme', 'ftp://files.example', true, 'ftp://files.example', true, false],
    ['a user and password', 'https://user:pw@relay.example', true, 'https://user:pw@relay.example', true, false],
    ['blanks', '   ', true, '', false, false],
    ['another scheme when editing', 'ftp://files.example', false, 'ftp://files.example', true, false],
    ['an address when editing', 'Relay.example/path', false, 'https://relay.example', false, false],
  ])('leaving the address field with %s', async (_, text, adding, baseUrl, refused, detects) => {
    ipc.answers.set('detect_station_type', () => ({ stationType: 'newapi' }));
    const { result } = renderForm();
    act(() => (adding ? result.current.addStation() : result.current.editStation(station('e'))));
    await act(async () => result.current.leaveAddress(text, adding));
    expect(result.current.draft.baseUrl).toBe(baseUrl);
    expect(result.current.addressRefused).toBe(refused);
    expect(ipc.calls.map((c) => c.cmd)).toEqual(detects ? ['detect_station_type'] : []);
    expect(result.current.draft.stationType).toBe(adding ? (detects ? 'newapi' : '') : 'newapi');
    // The next keystroke takes the refusal back.
    act(() => result.current.typeAddress(`${text}x`, adding));
    expect(result.current.addressRefused).toBe(false);
  });

  it('treats a refused detection as unknown', async () => {
    ipc.answers.set('detect_station_type', () => {
      throw 'boom';
    });
    const { result } = renderForm();
    act(() => result.current.addStation());
    await act(() => result.current.detectStationType('example.com'));
    expect(result.current.detectedType).toBe('unknown');
  });

  it('shows detection running until its answer, however late (the page sets no deadline)', async () => {
    vi.useFakeTimers();
    ipc.answers.set(
      'detect_station_type',
      () => new Promise((resolve) => setTimeout(() => resolve({ stationType: 'newapi' }), 10_000)),
    );
    const { result } = renderForm();
    act(() => result.current.addStation());
    act(() => void result.current.detectStationType('example.com'));
    await act(() => vi.advanceTimersByTimeAsync(9_999));
    expect(result.current.detectingType).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(result.current.detectingType).toBe(false);
    expect(result.current.detectedType).toBe('newapi');
  });

  it.each([
    ['a newer detection', (r: ReturnType<typeof useStationForm>) => void r.detectStationType('second.example')],
    ['a tab switch', (r: ReturnType<typeof useStationForm>) => r.setFormTab('relay')],
    ['a new form', (r: ReturnType<typeof useStationForm>) => r.addStation()],
    ['closing the form', (r: ReturnType<typeof useStationForm>) => r.setShowForm(false)],
    ['typing in the address', (r: ReturnType<typeof useStationForm>) => r.typeAddress('typed', true)],
  ])('drops a late detection answer after %s', async (_name, interrupt) => {
    const answers = [deferred<unknown>(), deferred<unknown>()];
    let call = 0;
    ipc.answers.set('detect_station_type', () => answers[call++].promise);
    const { result } = renderForm();
    act(() => result.current.addStation());
    act(() => void result.current.detectStationType('first.example'));
    act(() => interrupt(result.current));
    const baseUrl = result.current.draft.baseUrl;
    answers[0].resolve({ stationType: 'sub2api' });
    await flush();
    expect(result.current.detectedType).not.toBe('sub2api');
    expect(result.current.draft.baseUrl).toBe(baseUrl);
    expect(result.current.draft.stationType).not.toBe('sub2api');
  });

  it('names a new relay station after its host and refreshes the last answered station', async () => {
    ipc.answers.set('add_station', () => dataWith('x', 'new'));
    const { result, setData, refresh } = renderForm();
    act(() => result.current.addStation());
    act(() =>
      result.current.setDraft((d) => ({
        ...d,
        baseUrl: 'https://api.relay.example:8443/x',
        stationType: 'newapi',
        loginUsername: 'u',
        loginPassword: 'p',
      })),
    );
    await act(() => result.current.saveStation());
    const sent = ipc.calls[0].args[0] as { station: { name: string; baseUrl: string } };
    expect(ipc.calls[0].cmd).toBe('add_station');
    expect(sent.station.name).toBe('relay.example');
    expect(sent.station.baseUrl).toBe('https://api.relay.example:8443');
    expect(setData).toHaveBeenCalledWith(dataWith('x', 'new'));
    expect(refresh).toHaveBeenCalledWith('new');
    expect(result.current.showForm).toBe(false);
    expect(result.current.formSaving).toBe(false);
  });

  it('edits with the station own fields and refreshes that id; a refusal keeps the form and draft', async () => {
    const stored = station('s1', { createdAt: 11, enabled: false, refreshIntervalSec: 600, name: 'Mine' });
    ipc.answers.set('update_station', () => {
      throw '登录失败\n请检查账号';
    });
    const { result, refresh } = renderForm();
    act(() => result.current.editStation(stored));
    await act(() => result.current.saveStation());
    expect(result.current.formError).toBe('登录失败\n请检查账号');
    expect(result.current.showForm).toBe(true);
    expect(result.current.draft).toEqual(stored);
    ipc.answers.set('update_station', () => dataWith('s1'));
    await act(() => result.current.saveStation());
    expect(ipc.calls.at(-2)?.args[0]).toEqual({ station: stored });
    expect(refresh).toHaveBeenCalledWith('s1');
  });

  it('refuses an address that does not normalise before any call', async () => {
    const { result } = renderForm();
    act(() => result.current.addStation());
    act(() => result.current.setDraft((d) => ({ ...d, baseUrl: 'ftp://x', stationType: 'newapi' })));
    await act(() => result.current.saveStation());
    expect(result.current.formError).toBe('请输入合法的站点地址，仅支持 http 或 https 域名。');
    expect(ipc.calls).toHaveLength(0);
  });

  it('keeps saving until the follow-up refresh ends and reports its failure', async () => {
    const refreshing = deferred<void>();
    ipc.answers.set('add_station', () => dataWith('a'));
    const setData = vi.fn();
    const { result } = renderHook(() => useStationForm({ setData, onRefreshStation: () => refreshing.promise }));
    act(() => result.current.addStation());
    act(() => result.current.setDraft((d) => ({ ...d, baseUrl: 'a.example', stationType: 'newapi' })));
    let saved!: Promise<void>;
    act(() => {
      saved = result.current.saveStation();
    });
    await flush();
    expect(result.current.showForm).toBe(false);
    expect(result.current.formSaving).toBe(true);
    refreshing.reject('未找到中转站');
    await act(() => saved);
    expect(result.current.formSaving).toBe(false);
    expect(result.current.formError).toBe('未找到中转站');
  });
});

describe('useStationActions', () => {
  function renderActions(data: AppData) {
    const setData = vi.fn();
    const removed = vi.fn();
    const suppress = vi.fn();
    const hook = renderHook(() =>
      useStationActions({
        data,
        setData,
        holdSettings: vi.fn(),
        snapshots: new Map(),
        onStationRemoved: removed,
        suppressStationsChangedRefresh: suppress,
      }),
    );
    return { ...hook, setData, removed, suppress };
  }

  it('asks before the first console of a site and remembers the confirmed origin', async () => {
    const data = {
      ...initialAppData(),
      stations: [
        station('a', { name: ' A ', baseUrl: 'Relay.example/console' }),
        station('b', { name: '   ', baseUrl: 'https://relay.example:443/other' }),
      ],
    };
    let answer = false;
    ipc.answers.set('plugin:dialog|message', () => answer);
    ipc.answers.set('open_station_console', () => null);
    const { result } = renderActions(data);

    await act(() => result.current.openStationConsole('a'));
    expect(ipc.calls.map((c) => c.cmd)).toEqual(['plugin:dialog|message']);
    expect(ipc.calls[0].args[0]).toEqual({
      message:
        '即将打开外部控制台：https://relay.example\n\nQuorvella 会把当前站点的登录态写入这个域名对应的网页会话中，以便你直接进入控制台。请确认该域名可信且由你本人维护。',
      title: ' A  · 控制台确认',
      kind: 'warning',
      buttons: 'okCancel',
      okLabel: '信任并继续',
      cancelLabel: '取消',
    });
    expect(localStorage.getItem('quorvella.trustedConsoleOrigins')).toBeNull();

    answer = true;
    await act(() => result.current.openStationConsole('a'));
    expect(localStorage.getItem('quorvella.trustedConsoleOrigins')).toBe('["https://relay.example"]');
    expect(ipc.calls.at(-1)).toEqual({ cmd: 'open_station_console', args: [{ id: 'a' }] });

    ipc.calls = [];
    await act(() => result.current.openStationConsole('b'));
    expect(ipc.calls.map((c) => c.cmd)).toEqual(['open_station_console']);
  });

  it('names a blank station plainly in the question', async () => {
    ipc.answers.set('plugin:dialog|message', () => false);
    const { result } = renderActions({ ...initialAppData(), stations: [station('a', { name: '   ' })] });
    await act(() => result.current.openStationConsole('a'));
    expect((ipc.calls[0].args[0] as { title: string }).title).toBe('控制台确认');
  });

  it.each(['https://user:pw@relay.example', 'ftp://relay.example', '   '])(
    'refuses the console of %j without a question',
    async (baseUrl) => {
      const { result } = renderActions({ ...initialAppData(), stations: [station('a', { baseUrl })] });
      await expect(result.current.openStationConsole('a')).rejects.toBe('当前站点地址无效，无法打开控制台。');
      await expect(result.current.openStationConsole('missing')).rejects.toBe('当前站点地址无效，无法打开控制台。');
      expect(ipc.calls).toHaveLength(0);
    },
  );

  it('marks the console opening and clears it when the command fails', async () => {
    localStorage.setItem('quorvella.trustedConsoleOrigins', '["https://a.example"]');
    const opening = deferred<null>();
    ipc.answers.set('open_station_console', () => opening.promise);
    const { result } = renderActions({ ...initialAppData(), stations: [station('a')] });
    let done!: Promise<void>;
    act(() => {
      done = result.current.openStationConsole('a');
    });
    await flush();
    expect(result.current.openingConsoleId).toBe('a');
    opening.reject('未找到中转站');
    await act(() => expect(done).rejects.toBe('未找到中转站'));
    expect(result.current.openingConsoleId).toBeNull();
  });

  it('shares one busy flag between overlapping refreshes: the first to end clears it', async () => {
    const all = deferred<AppData>();
    const one = deferred<AppData>();
    ipc.answers.set('refresh_all', () => all.promise);
    ipc.answers.set('refresh_station', () => one.promise);
    const { result, setData } = renderActions(dataWith('a'));
    let first!: Promise<void>;
    let second!: Promise<void>;
    act(() => {
      first = result.current.refreshAll();
      second = result.current.refreshOne('a');
    });
    expect(result.current.loading).toBe(true);
    one.reject('未找到中转站');
    await act(() => expect(second).rejects.toBe('未找到中转站'));
    expect(result.current.loading).toBe(false);
    all.resolve(dataWith('b'));
    await act(() => first);
    expect(setData).toHaveBeenCalledWith(dataWith('b'));
  });

  it('reorders at once, quiets stations-changed, and reloads when the program refuses', async () => {
    ipc.answers.set('reorder_stations', () => {
      throw 'store write failed';
    });
    ipc.answers.set('get_app_data', () => dataWith('A', 'B', 'C'));
    const { result, setData, suppress } = renderActions(dataWith('A', 'B', 'C'));
    await act(() => result.current.reorderStations('A', 'C'));
    expect(suppress).toHaveBeenCalledWith(800);
    const optimistic = setData.mock.calls[0][0] as (d: AppData) => AppData;
    expect(optimistic(dataWith('A', 'B', 'C')).stations.map((s) => s.id)).toEqual(['B', 'C', 'A']);
    expect(ipc.calls[0]).toEqual({ cmd: 'reorder_stations', args: [{ stationIds: ['B', 'C', 'A'] }] });
    expect(setData).toHaveBeenLastCalledWith(dataWith('A', 'B', 'C'));

    ipc.answers.set('get_app_data', () => {
      throw 'down';
    });
    await expect(result.current.reorderStations('A', 'B')).rejects.toBe('down');
    ipc.calls = [];
    await act(() => result.current.reorderStations('A', 'A'));
    expect(ipc.calls).toHaveLength(0);
  });

  it('deletes, then leaves the detail view; a refused delete changes nothing', async () => {
    ipc.answers.set('delete_station', () => dataWith());
    const { result, removed, setData } = renderActions(dataWith('a'));
    await act(() => result.current.removeStation('a'));
    expect(removed).toHaveBeenCalledTimes(1);
    ipc.answers.set('delete_station', () => {
      throw 'no';
    });
    setData.mockClear();
    await expect(result.current.removeStation('a')).rejects.toBe('no');
    expect(removed).toHaveBeenCalledTimes(1);
    expect(setData).not.toHaveBeenCalled();
  });

  it('never writes command arguments to the console', async () => {
    ipc.answers.set('save_settings', () => {
      throw 'refused';
    });
    ipc.answers.set('get_app_data', () => dataWith());
    const { result } = renderActions(dataWith());
    const settings = { ...initialAppData().settings, defaultTime: 'secret-marker' };
    await act(() => result.current.saveSettings(settings));
    const logged = JSON.stringify(vi.mocked(console.error).mock.calls);
    expect(logged).toContain('refused');
    expect(logged).not.toContain('secret-marker');
  });
});
