import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { donutGeometry, shareText } from '../../../src/pages/main/charts/donut';
import { hoveredPlace, labelPlacement, nearestPointIndex, trendGeometry } from '../../../src/pages/main/charts/trend';
import { pressMove, type Press } from '../../../src/pages/main/data/drag';
import {
  appendHistoryPoint,
  appendHistoryPoints,
  indexHistory,
  selectStationHistory,
} from '../../../src/pages/main/data/history';
import { normalizeStationOrigin } from '../../../src/pages/main/data/origin';
import { landingCard } from '../../../src/pages/main/data/landing';
import { moveStep, moveTarget, reorderedStations } from '../../../src/pages/main/data/reorder';
import {
  addTrustedConsoleOrigin,
  isTrustedConsoleOrigin,
  readTrustedConsoleOrigins,
} from '../../../src/pages/main/data/trusted-origins';
import type { BalanceHistoryPoint } from '../../../src/pages/main/data/types';
import { station } from './fixtures';

const root = join(dirname(fileURLToPath(import.meta.url)), '../../../..');

describe('station origins', () => {
  // The program's normalize_base_url reads the same table in its own tests.
  const table = JSON.parse(readFileSync(join(root, 'tests/shared/station-origins.json'), 'utf8')) as {
    cases: { input: string; origin: string }[];
  };
  it.each(table.cases)('$input → $origin', ({ input, origin }) => {
    expect(normalizeStationOrigin(input)).toBe(origin);
    if (origin !== '') expect(normalizeStationOrigin(origin)).toBe(origin);
  });
});

describe('reorder', () => {
  const list = [station('A'), station('B'), station('C')];
  const ids = (from: string, to: string) => reorderedStations(list, from, to)?.map((s) => s.id) ?? null;
  it.each([
    ['A', 'C', ['B', 'C', 'A']],
    ['C', 'A', ['C', 'A', 'B']],
    ['A', 'B', ['B', 'A', 'C']],
    ['B', 'A', ['B', 'A', 'C']],
    ['A', 'A', null],
    ['A', 'missing', null],
    ['missing', 'A', null],
  ])('dragging %s onto %s gives %j', (from, to, order) => expect(ids(from, to)).toEqual(order));

  const plain = { altKey: false, ctrlKey: false, metaKey: false, shiftKey: false };
  it.each<[string, Partial<typeof plain>, -1 | 1 | null]>([
    ['ArrowUp', { altKey: true }, -1],
    ['ArrowLeft', { altKey: true }, -1],
    ['ArrowDown', { altKey: true }, 1],
    ['ArrowRight', { altKey: true }, 1],
    ['ArrowUp', {}, null],
    ['ArrowDown', { altKey: true, shiftKey: true }, null],
    ['ArrowDown', { altKey: true, ctrlKey: true }, null],
    ['ArrowDown', { altKey: true, metaKey: true }, null],
    ['Home', { altKey: true }, null],
    ['Enter', { altKey: true }, null],
  ])('the key %s with %j moves a card by %s', (key, modifiers, step) =>
    expect(moveStep({ key, ...plain, ...modifiers })).toBe(step),
  );

  // A move is the drop on the neighbour shown: a search that hides B makes C the neighbour of A.
  it.each<[string[], string, -1 | 1, string | null, string[] | null]>([
    [['A', 'B', 'C'], 'A', 1, 'B', ['B', 'A', 'C']],
    [['A', 'B', 'C'], 'C', -1, 'B', ['A', 'C', 'B']],
    [['A', 'B', 'C'], 'B', -1, 'A', ['B', 'A', 'C']],
    [['A', 'B', 'C'], 'A', -1, null, null],
    [['A', 'B', 'C'], 'C', 1, null, null],
    [['A', 'C'], 'A', 1, 'C', ['B', 'C', 'A']],
    [['A', 'C'], 'B', 1, null, null],
  ])('among the shown %j, %s moved by %i drops on %s, giving %j', (shown, id, step, target, order) => {
    expect(moveTarget(shown, id, step)).toBe(target);
    expect(target === null ? null : ids(id, target)).toEqual(order);
  });
});

describe('the focus on returning to the overview', () => {
  it.each<[string[], string | null, number, string | null]>([
    [['A', 'B', 'C'], 'B', 1, 'B'],
    [['A', 'C', 'B'], 'B', 1, 'B'],
    [['A', 'C'], 'B', 1, 'C'],
    [['A', 'B'], 'C', 2, 'B'],
    [['B', 'C'], 'A', 0, 'B'],
    [[], 'A', 0, null],
    [['A', 'B'], null, 0, 'A'],
    [[], null, 0, null],
  ])('in %j, the card of %s (at %i) or the one in its place: %s', (ids, id, index, card) =>
    expect(landingCard(ids, id, index)).toBe(card),
  );
});

describe('drag thresholds', () => {
  const press = (pointerType: string, longPressArmed = false): Press => ({
    stationId: 'a',
    pointerId: 1,
    pointerType,
    width: 100,
    height: 50,
    startX: 100,
    startY: 100,
    longPressArmed,
  });
  it.each([
    ['mouse', false, 107, 100, 'wait'],
    ['mouse', false, 104, 96, 'drag'],
    ['mouse', false, 92, 100, 'drag'],
    ['pen', false, 100, 93, 'wait'],
    ['pen', false, 100, 108, 'drag'],
    ['touch', false, 103, 104, 'wait'],
    ['touch', false, 104, 104, 'scroll'],
    ['touch', true, 150, 150, 'wait'],
  ])('%s press (armed %s) moved to %d,%d: %s', (type, armed, x, y, outcome) =>
    expect(pressMove(press(type, armed), x, y)).toBe(outcome),
  );
});

describe('trusted console origins', () => {
  afterEach(() => localStorage.clear());
  const key = 'quorvella.trustedConsoleOrigins';
  it.each([
    [null, []],
    ['not json', []],
    ['{"a":"https://x.example"}', []],
    ['"https://x.example"', []],
    ['[1, "", "  ", null, "https://a.example", " https://b.example "]', ['https://a.example', ' https://b.example ']],
  ])('storage %j reads as %j', (raw, list) => {
    if (raw !== null) localStorage.setItem(key, raw);
    expect(readTrustedConsoleOrigins()).toEqual(list);
  });

  it('adds to a clean list, keeps the first of duplicates and compares whole texts', () => {
    localStorage.setItem(key, '[1, "https://a.example", "https://a.example", ""]');
    addTrustedConsoleOrigin('https://b.example');
    addTrustedConsoleOrigin('https://a.example');
    expect(localStorage.getItem(key)).toBe('["https://a.example","https://b.example"]');
    expect(isTrustedConsoleOrigin('https://a.example')).toBe(true);
    expect(isTrustedConsoleOrigin('https://A.example')).toBe(false);
    expect(isTrustedConsoleOrigin('https://a.example/')).toBe(false);
  });
});

describe('history lists', () => {
  const now = 2_000_000_000;
  const point = (stationId: string, fetchedAt: number, balance = 1): BalanceHistoryPoint => ({
    stationId,
    currency: 'USD',
    balance,
    fetchedAt,
  });

  it('keeps the newest 3,000 points of the new point station and leaves other stations uncapped', () => {
    const history = [
      ...Array.from({ length: 3000 }, (_, i) => point('a', now - 3000 + i)),
      ...Array.from({ length: 3001 }, (_, i) => point('b', now - 3001 + i)),
    ];
    const next = appendHistoryPoint(history, point('a', now), now);
    const of = (id: string) => next.filter((p) => p.stationId === id);
    expect(of('a')).toHaveLength(3000);
    expect(of('a')[0].fetchedAt).toBe(now - 2999);
    expect(of('a')[2999].fetchedAt).toBe(now);
    expect(of('b')).toHaveLength(3001);
  });

  it("keeps the list's order among other stations and drops the station's first points in the list", () => {
    const cutoff = now - 604_800;
    // Out of time order on purpose: what goes is what comes first in the list, not what is oldest.
    const history = [
      point('a', now - 1, 1),
      point('b', now - 5),
      point('a', cutoff - 1),
      ...Array.from({ length: 2999 }, (_, i) => point('a', now - 4000 + i, 2)),
      point('b', now - 3),
    ];
    const next = appendHistoryPoint(history, point('a', now, 3), now);
    expect(next).toHaveLength(3002);
    expect(next.slice(0, 2)).toEqual([point('b', now - 5), point('a', now - 4000, 2)]);
    expect(next.slice(-2)).toEqual([point('b', now - 3), point('a', now, 3)]);
    expect(next).not.toContain(history[0]);
  });

  it('adds several points in one call as one after another would', () => {
    const cutoff = now - 604_800;
    const history = [
      point('a', cutoff - 1),
      ...Array.from({ length: 2999 }, (_, i) => point('a', now - 9000 + i)),
      point('b', now - 5),
      point('c', now - 4),
    ];
    const points = [point('a', now - 3), point('b', now - 2), point('a', now - 1), point('c', cutoff - 3)];
    const oneByOne = points.reduce((list, p) => appendHistoryPoint(list, p, now), history);
    expect(appendHistoryPoints(history, points, now)).toEqual(oneByOne);
    expect(oneByOne.filter((p) => p.stationId === 'a')).toHaveLength(3000);
  });

  it('drops every point older than 168 hours, the new one included', () => {
    const cutoff = now - 604_800;
    const history = [point('a', cutoff - 1), point('b', cutoff), point('b', cutoff - 5)];
    expect(appendHistoryPoint(history, point('c', cutoff - 2), now)).toEqual([point('b', cutoff)]);
  });

  it.each([
    ['by a pass over the list', false],
    ['from the list grouped by station', true],
  ])('selects one station %s: the range with at least one hour, finite balances, stable by time', (_, indexed) => {
    const history = [
      point('a', now - 10, 3),
      point('a', now - 3601, 9),
      point('a', now - 3600, 1),
      point('b', now - 5, 7),
      point('a', now - 10, 4),
      point('a', now - 20, Number.NaN),
      point('a', now - 1, 5),
    ];
    if (indexed) indexHistory(history);
    const balances = (hours: number, id = 'a') => selectStationHistory(history, id, hours, now).map((p) => p.balance);
    expect(balances(0)).toEqual([1, 3, 4, 5]);
    expect(balances(1)).toEqual([1, 3, 4, 5]);
    expect(balances(2)).toEqual([9, 1, 3, 4, 5]);
    expect(balances(2, 'b')).toEqual([7]);
    expect(balances(2, 'gone')).toEqual([]);
  });
});

describe('trend chart geometry', () => {
  it.each([
    {
      name: 'a fall over two points',
      points: [
        { fetchedAt: 100, balance: 12.5 },
        { fetchedAt: 200, balance: 10 },
      ],
      line: 'M10.00 10.00 L250.00 74.00',
    },
    {
      name: 'equal balances on the bottom line, unsorted input',
      points: [
        { fetchedAt: 300, balance: 4 },
        { fetchedAt: 100, balance: 4 },
        { fetchedAt: 200, balance: 4 },
      ],
      line: 'M10.00 74.00 L130.00 74.00 L250.00 74.00',
    },
    {
      name: 'equal times at the left edge',
      points: [
        { fetchedAt: 100, balance: 1 },
        { fetchedAt: 100, balance: 3 },
      ],
      line: 'M10.00 74.00 L10.00 10.00',
    },
    {
      name: 'non-finite points left out',
      points: [
        { fetchedAt: 0, balance: 0 },
        { fetchedAt: 30, balance: Number.NaN },
        { fetchedAt: Number.POSITIVE_INFINITY, balance: 1 },
        { fetchedAt: 90, balance: 1 },
        { fetchedAt: 60, balance: 0.5 },
      ],
      line: 'M10.00 74.00 L170.00 42.00 L250.00 10.00',
    },
  ])('$name', ({ points, line }) => {
    const g = trendGeometry(points, 84);
    expect(g?.line).toBe(line);
    expect(g?.area).toBe(`${line} L250 74 L10 74 Z`);
  });

  it('has no drawing with fewer than two usable points', () => {
    expect(trendGeometry([], 84)).toBeNull();
    expect(trendGeometry([{ fetchedAt: 1, balance: 2 }], 84)).toBeNull();
    expect(
      trendGeometry(
        [
          { fetchedAt: 1, balance: 2 },
          { fetchedAt: 2, balance: Number.NaN },
        ],
        84,
      ),
    ).toBeNull();
  });

  it.each([
    [70, 0],
    [70.01, 1],
    [190, 1],
    [190.01, 2],
    [0, 0],
    [260, 2],
  ])('pointer at x %d hovers point %d (the earlier one on a tie)', (x, index) =>
    expect(nearestPointIndex([10, 130, 250], x)).toBe(index),
  );

  it.each([
    { index: null, shown: undefined },
    { index: 0, shown: { fetchedAt: 100, balance: 12.5, x: 10, y: 10 } },
    { index: 1, shown: { fetchedAt: 200, balance: 10, x: 250, y: 74 } },
    { index: 2, shown: undefined },
    { index: -1, shown: undefined },
  ])('a hovered position $index of two points shows $shown', ({ index, shown }) => {
    const g = trendGeometry(
      [
        { fetchedAt: 100, balance: 12.5 },
        { fetchedAt: 200, balance: 10 },
      ],
      84,
    );
    expect(hoveredPlace(g, index)).toEqual(shown);
    expect(hoveredPlace(null, index)).toBeUndefined();
  });

  // A frame of 260 × 84 px (the view box at its own size), a label of 60 × 20 px, a gap of 5.04 px.
  it.each([
    { name: 'a low point in the middle: centred above', point: { x: 130, y: 74 }, left: 100, top: 74 - 5.04 - 20 },
    { name: 'at the left edge: kept inside', point: { x: 10, y: 74 }, left: 0, top: 74 - 5.04 - 20 },
    { name: 'at the right edge: kept inside', point: { x: 250, y: 74 }, left: 200, top: 74 - 5.04 - 20 },
    { name: 'a high point: below it, for want of room above', point: { x: 130, y: 10 }, left: 100, top: 10 + 5.04 },
  ])('the hover label of $name', ({ point, left, top }) => {
    const placed = labelPlacement(point, 84, { width: 260, height: 84 }, { width: 60, height: 20 });
    expect(placed.left).toBeCloseTo(left, 5);
    expect(placed.top).toBeCloseTo(top, 5);
  });
});

describe('donut arithmetic', () => {
  const slice = (value: number) => ({ label: String(value), value, color: '#000' });
  it('turns values into arcs shifted back by the arcs before them', () => {
    const g = donutGeometry([slice(1), slice(3)], 120, 15);
    const c = 2 * Math.PI * 52.5;
    expect(g.radius).toBe(52.5);
    expect(g.centre).toBe(60);
    expect(g.circumference).toBeCloseTo(c);
    expect(g.slices.map((s) => s.dashArray)).toEqual([`${c / 4} ${c}`, `${(3 * c) / 4} ${c}`]);
    expect(g.slices.map((s) => s.dashOffset)).toEqual([-0, -c / 4]);
    expect(g.slices.map((s) => shareText(s.share, g.total))).toEqual(['25.0%', '75.0%']);
  });

  it('draws negative and non-finite values as 0', () => {
    const g = donutGeometry([slice(-5), slice(Number.NaN), slice(2), slice(Number.POSITIVE_INFINITY)], 100, 15);
    expect(g.total).toBe(2);
    expect(g.slices.map((s) => s.value)).toEqual([0, 0, 2, 0]);
    expect(g.slices.map((s) => s.share)).toEqual([0, 0, 1, 0]);
    expect(g.slices[3].dashOffset).toBeCloseTo(-g.circumference);
  });

  it('has a total of 0 and shares of "0%" when every value is 0', () => {
    const g = donutGeometry([slice(0), slice(0)], 100, 15);
    expect(g.total).toBe(0);
    expect(g.slices.map((s) => shareText(s.share, g.total))).toEqual(['0%', '0%']);
  });
});
