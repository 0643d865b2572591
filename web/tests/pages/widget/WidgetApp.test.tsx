import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WidgetApp } from '../../../src/pages/widget/WidgetApp';
import { startFirstLoad } from '../../../src/pages/widget/first-load';
import type { WidgetAppData, WidgetSnapshot } from '../../../src/pages/widget/summary';
import { FakeIpc } from '../../fake-ipc';

const settings = { opacity: 0.82, widgetAutoHideEnabled: false };

function appData(count: number, extra: Partial<WidgetAppData> = {}): WidgetAppData {
  const stations = Array.from({ length: count }, (_, i) => ({ id: `s${i}`, name: `站点${i}`, lowBalanceThreshold: 1 }));
  return { stations, snapshots: [], settings, ...extra };
}

const snap = (stationId: string, currentBalance: number, extra: Partial<WidgetSnapshot> = {}): WidgetSnapshot => ({
  stationId,
  status: 'success',
  currency: 'USD',
  currentBalance,
  requestCount: 5,
  ...extra,
});

let ipc: FakeIpc;
let loads: { answer: (data: WidgetAppData) => void; refuse: (message: string) => void }[];
const answers = {
  shift: () => loads.shift()!.answer,
  splice: (start: number) => loads.splice(start).map((l) => l.answer),
};
const failures = { shift: () => loads.shift()!.refuse };

// get_app_data waits until the test answers it, so the order of answers is the test's to choose.
function installIpc() {
  ipc = new FakeIpc().install();
  ipc.label = 'widget';
  loads = [];
  ipc.answers.set('get_app_data', () => new Promise((answer, refuse) => loads.push({ answer, refuse })));
  for (const cmd of [
    'snap_to_edge',
    'show_main_window',
    'plugin:window|set_min_size',
    'plugin:window|set_max_size',
    'plugin:window|set_size',
    'plugin:window|start_dragging',
    'get_update_window_payload',
    'hide_update_window',
  ]) {
    ipc.answers.set(cmd, () => null);
  }
  // The update check stops at the version query here; its own tests cover the rest.
  ipc.answers.set('plugin:app|version', () => Promise.reject('no version in this test'));
}

const flush = () =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
const wait = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });

const snaps = () =>
  ipc.calls.filter((c) => c.cmd === 'snap_to_edge').map((c) => (c.args[0] as { autoHide: boolean }).autoHide);
const sizes = () =>
  ipc.calls
    .filter((c) => c.cmd === 'plugin:window|set_size')
    .map((c) => c.args[0] as { width: number; height: number });
const surface = () => document.querySelector('[data-widget-surface]') as HTMLElement;

async function start(data?: WidgetAppData) {
  const view = render(<WidgetApp />);
  await flush();
  if (data) {
    answers.shift()!(data);
    await flush();
  }
  return view;
}

beforeEach(() => {
  vi.useFakeTimers();
  installIpc();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__QUORVELLA_IPC__;
  cleanup();
});

describe('WidgetApp start', () => {
  it('sizes the window for no stations, docks it shown, then grows with the data and docks again', async () => {
    await start();
    expect(ipc.calls.slice(0, 1).map((c) => c.cmd)).toEqual(['get_app_data']);
    const sizing = ipc.calls.filter((c) => c.cmd.startsWith('plugin:window|set_') || c.cmd === 'snap_to_edge');
    expect(sizing.map((c) => c.cmd)).toEqual([
      'plugin:window|set_min_size',
      'plugin:window|set_max_size',
      'plugin:window|set_size',
      'snap_to_edge',
    ]);
    expect(sizes()).toEqual([{ width: 210, height: 175 }]);
    expect(snaps()).toEqual([false]);

    answers.shift()!(appData(3));
    await flush();
    expect(sizes()).toEqual([
      { width: 210, height: 175 },
      { width: 210, height: 194 },
    ]);
    expect(snaps()).toEqual([false, false]);
  });

  it("renders first with the data of the load the page's entry ran before it, sizing and docking once", async () => {
    const loaded = startFirstLoad();
    const loads = () => ipc.calls.filter((c) => c.cmd === 'get_app_data').length;
    expect(loads()).toBe(1);
    answers.shift()!(appData(3, { settings: { opacity: 0.7, widgetAutoHideEnabled: false } }));
    await loaded;
    render(<WidgetApp />);
    expect(screen.getByText('3 个中转站')).toBeTruthy();
    expect(surface().style.background).toBe('rgba(255, 255, 255, 0.7)');
    await flush();
    expect(loads()).toBe(1);
    expect(sizes()).toEqual([{ width: 210, height: 194 }]);
    expect(snaps()).toEqual([false]);
    act(() => ipc.emit('stations-changed', null));
    expect(loads()).toBe(2);
  });

  it('renders empty after a refused entry load, writes the refusal once and waits for the next event', async () => {
    const loaded = startFirstLoad();
    failures.shift()!('应用尚未完成初始化，请稍后再试');
    await loaded;
    render(<WidgetApp />);
    await flush();
    expect(screen.getByText('暂无站点')).toBeTruthy();
    expect(console.error).toHaveBeenCalledTimes(1);
    expect(console.error).toHaveBeenCalledWith('[WidgetApp]', '读取数据失败:', '应用尚未完成初始化，请稍后再试');
    expect(ipc.calls.filter((c) => c.cmd === 'get_app_data')).toHaveLength(1);
    act(() => ipc.emit('snapshot-updated', null));
    answers.shift()!(appData(1));
    await flush();
    expect(screen.getByText('1 个中转站')).toBeTruthy();
  });

  it('runs one update check at load', async () => {
    await start(appData(1));
    expect(ipc.calls.filter((c) => c.cmd === 'plugin:app|version')).toHaveLength(1);
    expect(ipc.calls.map((c) => c.cmd)).toContain('hide_update_window');
  });

  it('keeps what it showed when get_app_data is refused, and loads again on the next event', async () => {
    await start();
    failures.shift()!('应用尚未完成初始化，请稍后再试');
    await flush();
    expect(console.error).toHaveBeenCalledWith('[WidgetApp]', '读取数据失败:', '应用尚未完成初始化，请稍后再试');
    expect(surface().style.background).toBe('rgba(255, 255, 255, 0.88)');
    expect(screen.getByText('暂无站点')).toBeTruthy();

    act(() => ipc.emit('snapshot-updated', { stationId: 's0' }));
    answers.shift()!(appData(2, { snapshots: [snap('s0', 4)] }));
    await flush();
    expect(screen.getByText('2 个中转站')).toBeTruthy();
    expect(surface().style.background).toBe('rgba(255, 255, 255, 0.82)');
  });
});

describe('WidgetApp data and settings', () => {
  it('reloads on snapshot-updated and stations-changed, never on settings-updated', async () => {
    await start(appData(1));
    const loads = () => ipc.calls.filter((c) => c.cmd === 'get_app_data').length;
    act(() => ipc.emit('stations-changed', null));
    expect(loads()).toBe(2);
    answers.shift()!(appData(2));
    await flush();
    act(() => ipc.emit('snapshot-updated', null));
    expect(loads()).toBe(3);
    answers.shift()!(appData(3));
    await flush();
    act(() => ipc.emit('settings-updated', { ...settings, opacity: 0.6 }));
    await flush();
    expect(loads()).toBe(3);
    expect(surface().style.background).toBe('rgba(255, 255, 255, 0.6)');
  });

  it('asks for one load after the running one for all the events that came meanwhile, and shows its answer', async () => {
    await start(appData(1));
    const loads = () => ipc.calls.filter((c) => c.cmd === 'get_app_data').length;
    act(() => ipc.emit('snapshot-updated', null));
    act(() => ipc.emit('snapshot-updated', null));
    act(() => ipc.emit('stations-changed', null));
    expect(loads()).toBe(2);
    answers.shift()!(appData(2));
    await flush();
    expect(loads()).toBe(3);
    answers.shift()!(appData(4));
    await flush();
    expect(loads()).toBe(3);
    expect(screen.getByText('4 个中转站')).toBeTruthy();
  });

  it('keeps settings that arrived by event after the load was asked for', async () => {
    await start();
    act(() => ipc.emit('settings-updated', { opacity: 0.7, widgetAutoHideEnabled: true }));
    answers.shift()!(appData(1, { settings: { opacity: 0.9, widgetAutoHideEnabled: false } }));
    await flush();
    expect(surface().style.background).toBe('rgba(255, 255, 255, 0.7)');
    expect(screen.getByText('1 个中转站')).toBeTruthy();
  });

  it('stops its listeners at unmount', async () => {
    const view = await start(appData(1));
    view.unmount();
    await flush();
    for (const event of ['snapshot-updated', 'stations-changed', 'settings-updated', 'window-moved'] as const) {
      expect(ipc.listenerCount(event)).toBe(0);
    }
  });
});

describe('WidgetApp docking', () => {
  const autoHide = appData(1, { settings: { opacity: 0.82, widgetAutoHideEnabled: true } });

  it('hides 520 ms after the pointer leaves and comes back when it returns', async () => {
    await start(autoHide);
    const before = snaps().length;
    fireEvent.mouseLeave(surface());
    await wait(519);
    expect(snaps().length).toBe(before);
    await wait(1);
    expect(snaps().slice(before)).toEqual([true]);

    fireEvent.mouseMove(surface());
    fireEvent.mouseMove(surface());
    fireEvent.pointerMove(surface());
    await flush();
    expect(snaps().slice(before)).toEqual([true, false]);
  });

  it('does not hide when the pointer returns within 520 ms, nor at all with auto-hide off', async () => {
    await start(autoHide);
    const before = snaps().length;
    fireEvent.mouseLeave(surface());
    await wait(400);
    fireEvent.mouseEnter(surface());
    await wait(1000);
    expect(snaps().length).toBe(before);

    act(() => ipc.emit('settings-updated', { ...settings, widgetAutoHideEnabled: false }));
    await flush();
    const after = snaps().length;
    fireEvent.mouseLeave(surface());
    await wait(1000);
    expect(snaps().length).toBe(after);
  });

  it('docks 300 ms after the last move of a drag, ignoring the moves of its own snap', async () => {
    await start(autoHide);
    const before = snaps().length;
    // The snap at start set the deadline: these moves are the program's own.
    act(() => ipc.emit('window-moved', { x: 1, y: 1 }));
    await wait(400);
    expect(snaps().length).toBe(before);

    await wait(200); // past 520 ms since that snap
    act(() => ipc.emit('window-moved', { x: 50, y: 60 }));
    await wait(250);
    act(() => ipc.emit('window-moved', { x: 60, y: 60 }));
    await wait(299);
    expect(snaps().length).toBe(before);
    await wait(1);
    expect(snaps().slice(before)).toEqual([true]);

    // moves right after that snap are its own again
    act(() => ipc.emit('window-moved', { x: 0, y: 60 }));
    await wait(1000);
    expect(snaps().slice(before)).toEqual([true]);
  });

  it('docks a drag that began right after a snap of its own, once the drag has ended', async () => {
    await start(autoHide);
    const before = snaps().length;
    // Pressed within the quiet of the start's snap: what moves now is the user's drag.
    fireEvent.mouseDown(surface(), { button: 0 });
    act(() => ipc.emit('window-moved', { x: 50, y: 60 }));
    await wait(100);
    act(() => ipc.emit('window-moved', { x: 60, y: 70 }));
    await wait(300);
    expect(snaps().slice(before)).toEqual([true]);

    // The drop's snap moves the window: its own move again, no second snap.
    act(() => ipc.emit('window-moved', { x: 0, y: 70 }));
    await wait(1000);
    expect(snaps().slice(before)).toEqual([true]);
  });

  it('shows the widget at once when auto-hide is switched off while hidden; switching it on hides nothing', async () => {
    await start(autoHide);
    fireEvent.mouseLeave(surface());
    await wait(520);
    const before = snaps().length;
    act(() => ipc.emit('settings-updated', { ...settings, widgetAutoHideEnabled: false }));
    await flush();
    expect(snaps().slice(before)).not.toContain(true);
    expect(snaps().slice(before)).toContain(false);

    act(() => ipc.emit('settings-updated', { ...settings, widgetAutoHideEnabled: true }));
    await wait(2000);
    expect(snaps().slice(before)).not.toContain(true);
  });

  it('keeps the hidden flag when a snap is refused', async () => {
    await start(autoHide);
    fireEvent.mouseLeave(surface());
    await wait(520);
    ipc.answers.set('snap_to_edge', () => Promise.reject('未检测到显示器'));
    fireEvent.mouseMove(surface());
    await flush();
    ipc.answers.set('snap_to_edge', () => null);
    const before = snaps().length;
    fireEvent.mouseMove(surface());
    await flush();
    expect(snaps().slice(before)).toEqual([false]);
  });

  it('drags on a primary press of the surface, not on a button or another button', async () => {
    await start(autoHide);
    const drags = () => ipc.calls.filter((c) => c.cmd === 'plugin:window|start_dragging').length;
    fireEvent.mouseDown(surface(), { button: 0 });
    fireEvent.mouseDown(surface(), { button: 2 });
    fireEvent.mouseDown(screen.getByRole('button', { name: '打开主面板' }), { button: 0 });
    expect(drags()).toBe(1);
  });

  it('writes a refused size to the console and still docks', async () => {
    ipc.answers.set('plugin:window|set_min_size', () => Promise.reject('窗口不存在'));
    await start();
    expect(console.error).toHaveBeenCalledWith('[WidgetApp]', '调整窗口大小失败:', '窗口不存在');
    expect(snaps()).toEqual([false]);
  });
});

describe('WidgetApp forms', () => {
  it('collapses and expands by its buttons and by a double-click outside buttons', async () => {
    await start(appData(5));
    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    await flush();
    expect(sizes().at(-1)).toEqual({ width: 148, height: 88 });
    fireEvent.doubleClick(screen.getByRole('button', { name: '展开悬浮窗' }));
    await flush();
    expect(sizes().at(-1)).toEqual({ width: 148, height: 88 });
    fireEvent.doubleClick(surface());
    await flush();
    expect(sizes().at(-1)).toEqual({ width: 210, height: 213 });
    fireEvent.doubleClick(surface());
    fireEvent.click(screen.getByRole('button', { name: '展开悬浮窗' }));
    await flush();
    expect(sizes().at(-1)).toEqual({ width: 210, height: 213 });
  });

  it('opens the main window from both forms and logs a refusal', async () => {
    await start(appData(1));
    fireEvent.click(screen.getByRole('button', { name: '打开主面板' }));
    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    ipc.answers.set('show_main_window', () => Promise.reject('窗口不存在'));
    fireEvent.click(screen.getByRole('button', { name: '打开主面板' }));
    await flush();
    expect(ipc.calls.filter((c) => c.cmd === 'show_main_window')).toHaveLength(2);
    expect(console.error).toHaveBeenCalledWith('[WidgetApp]', '打开主面板失败:', '窗口不存在');
  });
});

const text = () => document.body.textContent ?? '';
const labels = () => [...document.querySelectorAll('.widget-odometer')].map((e) => e.getAttribute('aria-label'));

describe('WidgetApp views', () => {
  it('shows the empty panel and the empty capsule', async () => {
    await start(appData(0));
    expect(screen.getByText('0 个中转站')).toBeTruthy();
    expect(document.querySelector('[data-total="余额"]')?.textContent).toBe('余额$--');
    expect(labels()).toEqual([]);
    expect(screen.getByText('暂无站点')).toBeTruthy();
    expect(document.querySelector('[data-counter="requests"]')?.textContent).toBe('0');
    expect(text()).not.toContain('同步中');

    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    expect(screen.getAllByText('待添加')).toHaveLength(4);
    expect(screen.getByText('0 站')).toBeTruthy();
  });

  it('shows pending stations with their marks and the pulsing sync counter', async () => {
    await start(appData(2));
    expect(document.querySelector('[data-total="余额"]')?.textContent).toBe('余额$--');
    expect(labels()).toEqual([]);
    expect(screen.getAllByText('·')).toHaveLength(2);
    expect(screen.getByText('同步中')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    expect(screen.getAllByText('--').length).toBeGreaterThanOrEqual(2);
  });

  it("pulses the sync counter's dot through every opacity step of a cycle", async () => {
    await start(appData(2));
    const dot = screen.getByText('同步中').previousElementSibling as HTMLElement;
    const drawn = new Set<string>();
    for (let ms = 0; ms < 2000; ms += 50) {
      drawn.add(dot.style.opacity);
      await wait(50);
    }
    expect([...drawn].sort()).toEqual(['0.5', '0.625', '0.75', '0.875', '1']);
  });

  it('shows totals by currency, six of seven stations, and the failed and low counters', async () => {
    const data = appData(7, {
      snapshots: [
        snap('s0', 1234567.891),
        snap('s1', 0.5),
        snap('s2', 3, { currency: 'CNY', requestCount: 1234567.4 }),
        snap('s3', 9, { status: 'failed' }),
        snap('s4', 2, { currency: 'EUR' }),
      ],
    });
    await start(data);
    expect(screen.getByText('CNY')).toBeTruthy();
    expect(screen.getByText('USD')).toBeTruthy();
    expect(text()).not.toContain('EUR');
    expect(labels().slice(0, 2)).toEqual(['¥3.00', '$1,234,568.39']);
    expect(document.querySelectorAll('[data-row="station"]')).toHaveLength(6);
    expect(screen.getByText('7 个中转站')).toBeTruthy();
    expect(screen.getByText('!')).toBeTruthy();
    expect(document.querySelector('[data-counter="requests"]')?.textContent).toBe('1,234,582');
    expect(text()).not.toContain('同步中');
    expect(document.querySelector('.bg-red-500 + .text-red-500')?.textContent).toBe('1');
    expect(document.querySelector('.bg-amber-400 + .text-amber-500')?.textContent).toBe('1');

    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    expect(document.querySelectorAll('[data-slot="station"]')).toHaveLength(4);
    expect(screen.getByText('异常')).toBeTruthy();
    expect(screen.getByText('站点0')).toBeTruthy();
  });

  // A failed or never-refreshed station's balance is unknown, not zero: no total of it claims $0.00.
  const unknownTotals: [string, ReturnType<typeof snap>[], Record<string, string>][] = [
    [
      'every station failed',
      [snap('s0', 5, { status: 'failed' }), snap('s1', 6, { status: 'failed', currency: 'CNY' })],
      { 余额: '余额$--' },
    ],
    ['one failed, one never refreshed', [snap('s0', 5, { status: 'failed', currency: 'CNY' })], { 余额: '余额$--' }],
    [
      'a currency of failed stations only beside a known one',
      [snap('s0', 5, { status: 'failed', currency: 'CNY' }), snap('s1', 6)],
      { CNY: 'CNY¥--', USD: 'USD$6.00' },
    ],
  ];
  for (const [what, snapshots, totals] of unknownTotals) {
    it(`shows an unknown total as "--": ${what}`, async () => {
      await start(appData(2, { snapshots }));
      const shown = Object.fromEntries(
        [...document.querySelectorAll('[data-total]')].map((e) => [
          e.getAttribute('data-total'),
          // An odometer reads as its label; its tracks hold every digit.
          `${e.firstElementChild?.textContent}${e.querySelector('.widget-odometer')?.getAttribute('aria-label') ?? e.lastElementChild?.textContent}`,
        ]),
      );
      expect(shown).toEqual(totals);
      expect(labels()).not.toContain('$0.00');
    });
  }

  it('cuts a five-character name in the capsule only, and shows remote names as text', async () => {
    await start({
      ...appData(0),
      stations: [
        { id: 'a', name: '五个字符站', lowBalanceThreshold: 0 },
        { id: 'b', name: '<b>', lowBalanceThreshold: 0 },
      ],
    });
    expect(screen.getByText('五个字符站')).toBeTruthy();
    expect(screen.getByText('<b>')).toBeTruthy();
    expect(document.querySelector('b')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    expect(screen.getByText('五个字符..')).toBeTruthy();
  });

  it('cuts names that start alike to six characters in the panel and four in the capsule, the whole as tooltip', async () => {
    await start({
      ...appData(0),
      stations: [
        { id: 'a', name: '中转站 12 号', lowBalanceThreshold: 0 },
        { id: 'b', name: 'B\r\n站', lowBalanceThreshold: 0 },
      ],
    });
    const name = (text: string) => screen.getByText(text, { normalizer: (t) => t });
    expect(name('中转站 12..')).toBeTruthy();
    // A line break in a name shows as a space; a name of six characters or fewer is shown whole.
    expect(name('B  站')).toBeTruthy();
    fireEvent.pointerEnter(name('中转站 12..'));
    expect(name('中转站 12..').title).toBe('中转站 12 号');
    fireEvent.pointerEnter(name('B  站'));
    expect(name('B  站').hasAttribute('title')).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: '收起为胶囊' }));
    expect(name('中转站 ..')).toBeTruthy();
    fireEvent.pointerEnter(name('中转站 ..'));
    expect(name('中转站 ..').title).toBe('中转站 12 号');
    // A run of its own in its own direction: a row's ellipsis cuts its end, whatever its script.
    expect(name('中转站 ..').getAttribute('dir')).toBe('auto');
  });

  it('keeps each digit element by its place when the value changes', async () => {
    await start(appData(1, { snapshots: [snap('s0', 12.34)] }));
    const track = () =>
      document
        .querySelector('[data-total="USD"] .widget-odometer')!
        .querySelectorAll('.widget-odometer-digit-track')[0];
    const first = track();
    expect((first as HTMLElement).style.getPropertyValue('--digit-index')).toBe('1');
    act(() => ipc.emit('snapshot-updated', null));
    answers.shift()!(appData(1, { snapshots: [snap('s0', 52.34)] }));
    await flush();
    expect(track()).toBe(first);
    expect((first as HTMLElement).style.getPropertyValue('--digit-index')).toBe('5');
  });
});
