import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { computeTotals } from '../../../src/pages/main/data/totals';
import { snapshotMap, type BalanceSnapshot, type Station } from '../../../src/pages/main/data/types';
import { Overview, type OverviewProps } from '../../../src/pages/main/views/Overview';
import { StationDetailView, type StationDetailViewProps } from '../../../src/pages/main/views/StationDetailView';
import { snapshot, station } from './fixtures';
import { wholeText } from '../../whole-text';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function overview(stations: Station[], snapshots: BalanceSnapshot[] = [], extra: Partial<OverviewProps> = {}) {
  const map = snapshotMap(snapshots);
  const props: OverviewProps = {
    stations,
    snapshots: map,
    totals: computeTotals(stations, map),
    loading: false,
    initialLoaded: true,
    onAdd: vi.fn(),
    onOpen: vi.fn(),
    onReorder: vi.fn(() => Promise.resolve()),
    onRefresh: vi.fn(),
    ...extra,
  };
  return { ...render(<Overview {...props} />), props };
}

const card = (id: string) => document.querySelector(`[data-station-id="${id}"]`) as HTMLElement;

function pointer(type: string, target: EventTarget, x: number, y: number, pointerType = 'mouse') {
  const event = new PointerEvent(type, {
    bubbles: true,
    cancelable: true,
    button: 0,
    pointerId: 1,
    pointerType,
    clientX: x,
    clientY: y,
  });
  act(() => {
    target.dispatchEvent(event);
  });
}

describe('Overview', { timeout: 30_000 }, () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it('shows totals per symbol, "--" without counted snapshots, and the empty and loading states', () => {
    const { unmount } = overview(
      [station('a'), station('b'), station('c')],
      [
        snapshot('a', { currency: 'CNY', currentBalance: 1.5, requestCount: 1234567 }),
        snapshot('b', { currency: 'RMB', currentBalance: 2 }),
        snapshot('c', { currency: 'usd', currentBalance: 3 }),
      ],
    );
    const tiles = () => [...(document.querySelector('.stagger-children') as HTMLElement).children];
    expect(tiles()[1].textContent).toBe('余额¥3.50usd3.00');
    expect(screen.getByText('1,234,577')).toBeTruthy();
    unmount();

    const failed = overview([station('a')], [snapshot('a', { status: 'failed', errorMessage: '令牌失效' })]);
    expect(tiles()[2].textContent).toBe('历史消耗$--');
    expect(screen.getByText('令牌失效')).toBeTruthy();
    failed.unmount();

    overview([], [], { initialLoaded: false });
    expect(screen.getByText('正在加载站点…').getAttribute('aria-busy')).toBe('true');
    cleanup();
    const empty = overview([]);
    fireEvent.click(screen.getByText('立即添加'));
    expect(empty.props.onAdd).toHaveBeenCalled();
  });

  it('shows the search from nine stations, filters by name, address, user and kind, and empties it at eight', () => {
    const stations = Array.from({ length: 9 }, (_, i) => station(`s${i}`, { name: `Station ${i}` }));
    stations[3] = station('s3', { name: 'Other', stationType: 'sub2api' });
    const { rerender, props } = overview(stations, [snapshot('s5', { username: 'Alice' })]);
    const input = screen.getByPlaceholderText('搜索站点名、地址、用户名或类型') as HTMLInputElement;
    const shown = () =>
      [...document.querySelectorAll('[data-station-id]')].map((e) => e.getAttribute('data-station-id'));
    fireEvent.change(input, { target: { value: '  SUB2' } });
    expect(shown()).toEqual(['s3']);
    fireEvent.change(input, { target: { value: 'alice' } });
    expect(shown()).toEqual(['s5']);
    fireEvent.change(input, { target: { value: 's7.EXAMPLE' } });
    expect(shown()).toEqual(['s7']);
    fireEvent.change(input, { target: { value: '   ' } });
    expect(shown()).toHaveLength(9);
    fireEvent.change(input, { target: { value: 'nothing' } });
    expect(screen.getByText('当前关键字：nothing')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('清空搜索'));
    expect(input.value).toBe('');
    fireEvent.change(input, { target: { value: 'Other' } });
    rerender(<Overview {...props} stations={stations.slice(0, 8)} />);
    expect(screen.queryByPlaceholderText('搜索站点名、地址、用户名或类型')).toBeNull();
    rerender(<Overview {...props} stations={stations} />);
    expect((screen.getByPlaceholderText('搜索站点名、地址、用户名或类型') as HTMLInputElement).value).toBe('');
  });

  it('sends a card click and its refresh button, after a redraw with new actions, to those with its own id', () => {
    const { rerender, props } = overview([station('A'), station('B')]);
    const onOpen = vi.fn();
    const onRefresh = vi.fn();
    rerender(<Overview {...props} onOpen={onOpen} onRefresh={onRefresh} />);
    fireEvent.click(card('B'));
    fireEvent.click(card('A').querySelector('button[aria-label="刷新"]') as HTMLElement);
    expect(onOpen.mock.calls).toEqual([['B']]);
    expect(onRefresh.mock.calls).toEqual([['A']]);
    expect(props.onOpen).not.toHaveBeenCalled();
    expect(props.onRefresh).not.toHaveBeenCalled();
  });

  // Enter and Space on a button are its click (the engine's own, seen end to end): the card opens on its stop's click.
  it('makes each card one focus stop before its refresh button, which opens the card; the refresh does not', () => {
    const { props } = overview([station('A', { name: 'Alpha' }), station('B', { name: '' })]);
    const list = card('A').parentElement as HTMLElement;
    const stops = [...list.querySelectorAll('button, [tabindex]')].map(
      (e) => `${e.closest('[data-station-id]')?.getAttribute('data-station-id')}:${e.getAttribute('aria-label')}`,
    );
    expect(stops).toEqual(['A:Alpha', 'A:刷新', 'B:https://B.example', 'B:刷新']);
    // No control holds another, and the card itself is no control.
    expect(list.querySelectorAll('button button, button [tabindex]')).toHaveLength(0);
    expect(['role', 'tabindex'].map((a) => card('A').getAttribute(a))).toEqual([null, null]);
    const cases: [HTMLElement, string[][], string[][]][] = [
      [screen.getByLabelText('Alpha'), [['A']], []],
      [within(card('B')).getByLabelText('刷新'), [], [['B']]],
    ];
    for (const [stop, opened, refreshed] of cases) {
      vi.mocked(props.onOpen).mockClear();
      vi.mocked(props.onRefresh).mockClear();
      fireEvent.click(stop);
      expect([vi.mocked(props.onOpen).mock.calls, vi.mocked(props.onRefresh).mock.calls]).toEqual([opened, refreshed]);
    }
  });

  it('moves a focused card one place by Alt and an arrow, keeps the focus on it and announces it by name', () => {
    // B and C share a name: their moves to one place have the same words.
    const list = [station('A', { name: '银行\n分行' }), station('B', { name: '同名' }), station('C', { name: '同名' })];
    const { props, rerender } = overview(list);
    const stop = (id: string) => card(id).querySelector('[data-card-focus]') as HTMLElement;
    const region = document.querySelector('[aria-live="polite"]') as HTMLElement;
    const note = () => region.textContent;
    // What a screen reader hears: each text the region takes in.
    const heard: string[] = [];
    const take = (records: MutationRecord[]) => {
      for (const r of records) for (const n of r.addedNodes) heard.push(n.textContent ?? '');
    };
    const observer = new MutationObserver(take);
    observer.observe(region, { childList: true, subtree: true });
    const moves: [string, string, string | null, string[], string][] = [
      ['A', 'ArrowUp', null, ['A', 'B', 'C'], ''],
      ['A', 'ArrowRight', 'B', ['B', 'A', 'C'], '银行 分行 已移到第 2 位'],
      ['A', 'ArrowDown', 'C', ['B', 'C', 'A'], '银行 分行 已移到第 3 位'],
      ['A', 'ArrowDown', null, ['B', 'C', 'A'], '银行 分行 已移到第 3 位'],
      ['A', 'ArrowLeft', 'C', ['B', 'A', 'C'], '银行 分行 已移到第 2 位'],
      ['A', 'ArrowUp', 'B', ['A', 'B', 'C'], '银行 分行 已移到第 1 位'],
      ['B', 'ArrowRight', 'C', ['A', 'C', 'B'], '同名 已移到第 3 位'],
      ['C', 'ArrowRight', 'B', ['A', 'B', 'C'], '同名 已移到第 3 位'],
      ['B', 'ArrowLeft', 'A', ['B', 'A', 'C'], '同名 已移到第 1 位'],
    ];
    let order = list;
    for (const [id, key, target, next, announced] of moves) {
      vi.mocked(props.onReorder).mockClear();
      stop(id).focus();
      fireEvent.keyDown(stop(id), { key, altKey: true });
      expect(vi.mocked(props.onReorder).mock.calls).toEqual(target === null ? [] : [[id, target]]);
      order = next.map((n) => list.find((s) => s.id === n) as Station);
      rerender(<Overview {...props} stations={order} />);
      const shown = [...document.querySelectorAll('[data-station-id]')].map((c) => c.getAttribute('data-station-id'));
      expect([key, shown, note(), document.activeElement]).toEqual([key, next, announced, stop(id)]);
    }
    // Every move is heard, the one whose words repeat the move before it too; the one that moved nothing is not.
    take(observer.takeRecords());
    expect(heard).toEqual(moves.filter((m) => m[2] !== null).map((m) => m[4]));
    // Without Alt the arrows move nothing.
    fireEvent.keyDown(stop('A'), { key: 'ArrowDown' });
    expect(vi.mocked(props.onReorder)).toHaveBeenCalledTimes(1);
  });

  it.each<[string, { id: string | null; index: number }, string[], string]>([
    ['the card of the station', { id: 'B', index: 1 }, ['A', 'B', 'C'], 'B'],
    ['the card in the place of a deleted one', { id: 'gone', index: 1 }, ['A', 'C'], 'C'],
    ['the first card', { id: null, index: 0 }, ['A', 'B'], 'A'],
    ['the add tile without cards', { id: 'gone', index: 0 }, [], '添加中转站'],
  ])('takes the focus on %s when shown', (_, landing, ids, focused) => {
    overview(
      ids.map((id) => station(id, { name: `${id}-name` })),
      [],
      { landing: { on: 'card', ...landing } },
    );
    const active = document.activeElement as HTMLElement;
    expect(active.getAttribute('aria-label') ?? active.textContent).toBe(
      focused === '添加中转站' ? focused : `${focused}-name`,
    );
  });

  it('drags a card onto another, reorders by the full list, and keeps the click from opening', async () => {
    vi.useFakeTimers();
    const { props } = overview([station('A'), station('B'), station('C')]);
    document.elementsFromPoint = vi.fn(() => [card('C')]);
    pointer('pointerdown', card('A'), 100, 100);
    pointer('pointermove', window, 104, 103);
    expect(document.querySelector('.pointer-events-none.fixed')).toBeNull();
    pointer('pointermove', window, 104, 104);
    expect(document.querySelector('.pointer-events-none.fixed')).not.toBeNull();
    expect(card('C').className).not.toContain('border-primary-400');
    pointer('pointermove', window, 140, 104);
    expect(card('C').className).toContain('border-primary-400');
    pointer('pointerup', window, 104, 104);
    fireEvent.click(card('A'));
    expect(props.onReorder).toHaveBeenCalledWith('A', 'C');
    expect(props.onOpen).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(119));
    fireEvent.click(card('A'));
    expect(props.onOpen).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    fireEvent.click(card('A'));
    expect(props.onOpen).toHaveBeenCalledWith('A');
  });

  it('opens on a press moved less than the threshold, and sends nothing for a drop on the dragged card', async () => {
    vi.useFakeTimers();
    const { props } = overview([station('A'), station('B')]);
    pointer('pointerdown', card('A'), 100, 100);
    pointer('pointermove', window, 107, 100);
    pointer('pointerup', window, 107, 100);
    fireEvent.click(card('A'));
    expect(props.onOpen).toHaveBeenCalledTimes(1);

    document.elementsFromPoint = vi.fn(() => [card('A')]);
    pointer('pointerdown', card('A'), 100, 100);
    pointer('pointermove', window, 110, 100);
    pointer('pointerup', window, 110, 100);
    expect(props.onReorder).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(0));
    fireEvent.click(card('A'));
    expect(props.onOpen).toHaveBeenCalledTimes(2);
  });

  it('starts a touch drag only after the long press, and lets a quick swipe scroll', async () => {
    vi.useFakeTimers();
    const { props } = overview([station('A'), station('B')]);
    document.elementsFromPoint = vi.fn(() => [card('B')]);
    pointer('pointerdown', card('A'), 100, 100, 'touch');
    pointer('pointermove', window, 100, 110, 'touch');
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(document.querySelector('.pointer-events-none.fixed')).toBeNull();

    pointer('pointerdown', card('A'), 100, 100, 'touch');
    await act(() => vi.advanceTimersByTimeAsync(250));
    expect(card('A').style.touchAction).toBe('none');
    pointer('pointermove', window, 100, 150, 'touch');
    pointer('pointerup', window, 100, 150, 'touch');
    expect(props.onReorder).toHaveBeenCalledWith('A', 'B');
  });

  it('keeps a drag through a refresh, and drops its preview when the dragged station goes', () => {
    const stations = [station('A'), station('B'), station('C')];
    const { rerender, props } = overview(stations);
    const preview = () => document.querySelector('.pointer-events-none.fixed');
    document.elementsFromPoint = vi.fn(() => [card('B')]);
    pointer('pointerdown', card('A'), 100, 100);
    pointer('pointermove', window, 120, 100);
    rerender(<Overview {...props} snapshots={snapshotMap([snapshot('A', { currentBalance: 42 })])} />);
    expect(preview()?.textContent).toContain('$42.00');
    pointer('pointermove', window, 130, 100);
    expect(card('B').className).toContain('border-primary-400');
    rerender(<Overview {...props} stations={stations.slice(1)} />);
    expect(preview()).toBeNull();
    pointer('pointerup', window, 130, 100);
    expect(props.onReorder).toHaveBeenCalledWith('A', 'B');
  });

  it('ends a drag without change on the cancel button and logs a refused reorder', async () => {
    vi.useFakeTimers();
    const onReorder = vi.fn(() => Promise.reject('down'));
    overview([station('A'), station('B')], [], { onReorder });
    document.elementsFromPoint = vi.fn(() => [card('B')]);
    pointer('pointerdown', card('A'), 100, 100);
    pointer('pointermove', window, 120, 100);
    fireEvent.click(screen.getByLabelText('取消拖动'));
    pointer('pointerup', window, 120, 100);
    expect(onReorder).not.toHaveBeenCalled();
    pointer('pointerdown', card('A'), 100, 100);
    pointer('pointermove', window, 120, 100);
    pointer('pointerup', window, 120, 100);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(console.error).toHaveBeenCalledWith('[Overview] onReorder failed', 'down');
  });
});

// A failed refresh leaves every money figure and every count unknown; a never-refreshed station has none.
describe('the figures of a station without a known balance', () => {
  const failed = snapshot('a', {
    status: 'failed',
    errorMessage: '令牌失效',
    currentBalance: 0,
    historicalConsumption: 0,
    totalQuota: 0,
    todayActualCost: 0,
    todayCost: 0,
    requestCount: 7,
    statsCount: 7,
    todayRequestCount: 7,
  });
  const figure = (label: string) =>
    within(card('a')).getByText(label, { selector: 'div' }).nextElementSibling?.textContent;
  const row = (label: string) => screen.getByText(label, { selector: 'span' }).nextElementSibling?.textContent;
  const cases: [string, BalanceSnapshot | undefined, string, string][] = [
    ['failed', failed, '--', '--'],
    ['never refreshed', undefined, '--', '--'],
    [
      'ok',
      snapshot('a', {
        currentBalance: 0,
        historicalConsumption: 0,
        totalQuota: 0,
        todayActualCost: 0,
        todayCost: 0,
        requestCount: 7,
        statsCount: 7,
        todayRequestCount: 7,
      }),
      '$0.00',
      '7',
    ],
  ];
  for (const [what, shot, money, count] of cases) {
    it(`reads ${money} and ${count} on the card and in the detail: ${what}`, () => {
      overview([station('a')], shot ? [shot] : []);
      expect([figure('余额'), figure('请求')]).toEqual([money, count]);
      cleanup();
      render(
        <StationDetailView
          station={station('a', { stationType: 'sub2api' })}
          snapshot={shot}
          balanceHistory={[]}
          trendHours={1}
          hasSubmittedReview={false}
          openingConsole={false}
          onBack={vi.fn()}
          onRefresh={vi.fn()}
          onOpenConsole={vi.fn()}
          onEdit={vi.fn()}
          onDelete={vi.fn()}
          onOpenReview={vi.fn()}
        />,
      );
      const head = document.querySelector('.leading-tight')?.textContent;
      expect([head, row('当前余额'), row('历史消耗'), row('统计额度'), row('今日消费')]).toEqual([
        money,
        money,
        money,
        money,
        money === '--' ? '--' : `${money} / ${money}`,
      ]);
      expect([row('请求次数'), row('统计次数'), row('今日请求')]).toEqual([count, count, count]);
    });
  }
});

function detail(fields: Partial<StationDetailViewProps>) {
  const props: StationDetailViewProps = {
    station: station('a', { lowBalanceThreshold: 5 }),
    snapshot: undefined,
    balanceHistory: [],
    trendHours: 25,
    hasSubmittedReview: false,
    openingConsole: false,
    onBack: vi.fn(),
    onRefresh: vi.fn(),
    onOpenConsole: vi.fn(),
    onEdit: vi.fn(),
    onDelete: vi.fn(),
    onOpenReview: vi.fn(),
    ...fields,
  };
  return render(<StationDetailView {...props} />);
}

// Whatever a failed snapshot's message holds, the card and the detail view draw it bounded and on one line, the
// station's words a run of their own inside the program's sentence, so nothing in them turns the sentence around.
describe("a failed snapshot's message", () => {
  const words = '\u202e账户已冻结 12.34 חסום';
  const long = `原因：\n${'x'.repeat(300)}\n结束`;
  const cases: [string, string, string][] = [
    [
      'the words isolated in the sentence',
      `登录被站点拒绝：\u2068${words}\u2069。请检查账号密码，或改用手动凭证`,
      `<bdi>登录被站点拒绝：<bdi>${words}</bdi>。请检查账号密码，或改用手动凭证</bdi>`,
    ],
    ['a plain one', '令牌失效', '<bdi>令牌失效</bdi>'],
    // Kept whole by an older program: its beginning and its end, the line breaks as spaces.
    ['a long one', long, `<bdi>原因： ${'x'.repeat(205)}…${'x'.repeat(47)} 结束</bdi>`],
    // A cut that leaves a run's start without its end: plain text, the stray mark dropped.
    [
      'a long one whose cut ends a run early',
      `前\u2068${'y'.repeat(400)}\u2069${'z'.repeat(60)}`,
      `<bdi>前${'y'.repeat(207)}…${'z'.repeat(50)}</bdi>`,
    ],
  ];
  const places: [string, (errorMessage: string) => void][] = [
    ['the card', (errorMessage) => overview([station('a')], [snapshot('a', { status: 'failed', errorMessage })])],
    ['the detail view', (errorMessage) => detail({ snapshot: snapshot('a', { status: 'failed', errorMessage }) })],
  ];
  for (const [place, draw] of places) {
    it.each(cases)(`${place} draws %s`, (_, errorMessage, markup) => {
      draw(errorMessage);
      expect(document.querySelector('.text-red-600 bdi')?.outerHTML).toBe(markup);
    });
  }
});

describe('StationDetailView', { timeout: 30_000 }, () => {
  it('shows a station without a snapshot as pending with "--" everywhere', () => {
    const { container } = detail({ trendHours: 0 });
    expect(screen.getByText(wholeText('待刷新 · NewAPI'))).toBeTruthy();
    expect(screen.getByText('最后刷新：未刷新')).toBeTruthy();
    expect(screen.getByText('0 个模型')).toBeTruthy();
    expect(screen.getByText('暂无模型统计数据')).toBeTruthy();
    expect(screen.getByText('近 0 小时')).toBeTruthy();
    expect(screen.getByText(wholeText('$+0.00')).className).toContain('emerald');
    expect(screen.getByText('暂无趋势数据')).toBeTruthy();
    expect(container.textContent).not.toContain('今日表现');
  });

  it('shows the cards of the kind, a failed snapshot and the change in rose', () => {
    const models = Array.from({ length: 12 }, (_, i) => ({
      modelName: `m${i}`,
      tokenUsed: 1000,
      count: 3,
      quota: 0,
      quotaUsd: 1,
      ratio: 0.5,
      lastUsedAt: 0,
    }));
    const { container } = detail({
      station: station('a', { stationType: 'sub2api' }),
      snapshot: snapshot('a', {
        status: 'failed',
        errorMessage: '登录失效',
        currency: 'CNY',
        averageResponseMs: 999.6,
        models,
      }),
      balanceHistory: [
        { stationId: 'a', currency: 'CNY', balance: 12.5, fetchedAt: 1 },
        { stationId: 'a', currency: 'CNY', balance: 10, fetchedAt: 2 },
      ],
    });
    expect(screen.getByText('登录失效')).toBeTruthy();
    expect(screen.getByText(wholeText('异常 · Sub2API'))).toBeTruthy();
    // Its figures are the failed refresh's, not the station's.
    expect(screen.getByText('平均响应', { selector: 'span' }).nextElementSibling?.textContent).toBe('--');
    expect(screen.getByText(wholeText('¥-2.50')).className).toContain('rose');
    expect(screen.getByText('今日表现')).toBeTruthy();
    expect(screen.getByText('12 个模型')).toBeTruthy();
    expect(screen.getByText('等其他 7 个模型...')).toBeTruthy();
    expect(container.querySelectorAll('circle[stroke="#3b82f6"]')).toHaveLength(2);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('shows a balance, a change and trend figures that round to zero without a minus', () => {
    const { container } = detail({
      snapshot: snapshot('a', { currentBalance: -0.004 }),
      balanceHistory: [
        { stationId: 'a', currency: 'USD', balance: 0.001, fetchedAt: 1 },
        { stationId: 'a', currency: 'USD', balance: -0.003, fetchedAt: 2 },
      ],
    });
    expect(screen.getByText(wholeText('$+0.00')).className).toContain('emerald');
    expect(container.textContent).toContain('$0.00');
    expect(container.textContent).not.toMatch(/-\$?0\.00/);
  });

  it('shows a stored kind it does not know as NewAPI', () => {
    const { container } = detail({ station: station('a', { stationType: 'constructor' as Station['stationType'] }) });
    expect(screen.getByText(wholeText('待刷新 · NewAPI'))).toBeTruthy();
    expect(container.textContent).toContain('性能指标');
    expect(container.textContent).not.toContain('今日表现');
  });

  it('has no performance card for DeepSeek, an amber head at the threshold, and a busy console button', () => {
    const { container } = detail({
      station: station('a', { stationType: 'deepseek', lowBalanceThreshold: 5 }),
      snapshot: snapshot('a', { currentBalance: 5 }),
      openingConsole: true,
      hasSubmittedReview: true,
    });
    expect(container.textContent).not.toContain('性能指标');
    expect(container.querySelector('.border-amber-300')).not.toBeNull();
    expect((screen.getByLabelText('正在加载控制台...') as HTMLButtonElement).disabled).toBe(true);
    // Shown as text on the card, not only as the button's tooltip.
    expect(screen.getByRole('status').textContent).toBe('正在加载控制台...');
    expect(screen.queryByText('去评价')).toBeNull();
  });
});
