import { describe, expect, it } from 'vitest';
import { currencySymbol } from '../../../src/shared/station-figures';
import {
  expandedWindowHeight,
  formatRequests,
  shortName,
  summarize,
  summaryPanelHeight,
  surfaceBackground,
  symbolRank,
  widgetWindowSize,
  type WidgetAppData,
  type WidgetSnapshot,
} from '../../../src/pages/widget/summary';

describe('currencySymbol', () => {
  const cases: [string | null | undefined, string][] = [
    [undefined, '$'],
    [null, '$'],
    ['', '$'],
    ['  ', '$'],
    ['¤', '$'],
    [' USD ', '$'],
    ['usd', 'usd'],
    ['CNY', '¥'],
    ['RMB', '¥'],
    ['EUR', '€'],
    [' GBP ', 'GBP'],
    ['£', '£'],
  ];
  for (const [currency, symbol] of cases) {
    it(`${JSON.stringify(currency)} → ${symbol}`, () => expect(currencySymbol(currency)).toBe(symbol));
  }
});

describe('symbolRank', () => {
  const cases: [string, number][] = [
    ['¥', 0],
    ['$', 1],
    ['€', 2],
    ['usd', 9],
    ['GBP', 9],
  ];
  for (const [symbol, rank] of cases) it(`${symbol} ranks ${rank}`, () => expect(symbolRank(symbol)).toBe(rank));
});

const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

describe('shortName', () => {
  const cases: [string, number, string][] = [
    ['主站', 4, '主站'],
    ['四个字符', 4, '四个字符'],
    ['五个字符站', 4, '五个字符..'],
    ['五个字符站', 6, '五个字符站'],
    ['😀😀😀😀😀', 4, '😀😀😀😀..'],
    ['ab😀cd', 3, 'ab😀..'],
    ['a𠮷b𠮷c', 4, 'a𠮷b𠮷..'],
    ['', 4, ''],
  ];
  for (const [name, n, shown] of cases) {
    it(`${name} with n = ${n} → ${shown}`, () => {
      const result = shortName(name, n);
      expect(result).toBe(shown);
      expect(result).not.toMatch(loneSurrogate);
    });
  }
});

describe('window sizes', () => {
  const cases: [number, number, number][] = [
    // stations, expanded height, summary panel height
    [0, 175, 48],
    [1, 175, 48],
    [2, 175, 48],
    [3, 194, 67],
    [4, 194, 67],
    [5, 213, 86],
    [6, 213, 86],
    [7, 213, 86],
    [40, 213, 86],
  ];
  for (const [stations, height, panel] of cases) {
    it(`${stations} stations`, () => {
      expect(expandedWindowHeight(stations)).toBe(height);
      expect(summaryPanelHeight(stations)).toBe(panel);
      expect(widgetWindowSize(true, stations)).toEqual({ width: 210, height });
      expect(widgetWindowSize(false, stations)).toEqual({ width: 148, height: 88 });
    });
  }
});

describe('surface and counters', () => {
  const backgrounds: [number, string][] = [
    [0.82, 'rgba(255,255,255,0.82)'],
    [1.4, 'rgba(255,255,255,1)'],
    [-1, 'rgba(255,255,255,0)'],
    [NaN, 'rgba(255,255,255,1)'],
  ];
  for (const [opacity, css] of backgrounds)
    it(`opacity ${opacity}`, () => expect(surfaceBackground(opacity)).toBe(css));

  const requests: [number, string][] = [
    [0, '0'],
    [1234567.4, '1,234,567'],
    [999.5, '1,000'],
  ];
  for (const [n, text] of requests) it(`${n} requests read ${text}`, () => expect(formatRequests(n)).toBe(text));
});

// Names an object has by its prototype: a currency a station sends may be any of them.
const objectMachinery = ['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'valueOf'];

describe('currency texts that name object machinery', () => {
  it.each(objectMachinery)('%s is its own symbol, ranked with the unknown ones and grouped as it is', (text) => {
    expect(currencySymbol(text)).toBe(text);
    expect(currencySymbol(` ${text} `)).toBe(text);
    expect(symbolRank(text)).toBe(9);
    const summary = summarize(data([station('a'), station('b')], [snap('a', 12.3, { currency: text }), snap('b', 1)]));
    expect(summary.currencyGroups).toEqual([
      { symbol: '$', balance: 1 },
      { symbol: text, balance: 12.3 },
    ]);
    expect(summary.stationSummaries[0].symbol).toBe(text);
  });
});

const station = (id: string, lowBalanceThreshold = 0) => ({ id, name: `站${id}`, lowBalanceThreshold });
const snap = (stationId: string, currentBalance: number, extra: Partial<WidgetSnapshot> = {}): WidgetSnapshot => ({
  stationId,
  status: 'success',
  currency: 'USD',
  currentBalance,
  requestCount: 10,
  ...extra,
});
const data = (stations: ReturnType<typeof station>[], snapshots: WidgetSnapshot[]): WidgetAppData => ({
  stations,
  snapshots,
  settings: { opacity: 0.82, widgetAutoHideEnabled: false },
});

describe('summarize', () => {
  it('is empty without data', () => {
    expect(summarize(null)).toEqual({
      stationSummaries: [],
      currencyGroups: [],
      requests: 0,
      failed: 0,
      pending: 0,
      low: 0,
    });
  });

  const cases: {
    name: string;
    data: WidgetAppData;
    groups: [string, number | null][];
    states?: string[];
    counts?: { requests: number; failed: number; pending: number; low: number };
    low?: boolean[];
  }[] = [
    {
      name: 'stations never refreshed make one $ group of unknown total',
      data: data([station('a'), station('b')], []),
      groups: [['$', null]],
      states: ['pending', 'pending'],
      counts: { requests: 0, failed: 0, pending: 2, low: 0 },
    },
    {
      name: 'a failed CNY station makes a ¥ group of unknown total',
      data: data(
        [station('a'), station('b')],
        [snap('a', 5), snap('b', 99, { status: 'failed', currency: 'CNY', requestCount: 7 })],
      ),
      groups: [
        ['¥', null],
        ['$', 5],
      ],
      states: ['ok', 'failed'],
      counts: { requests: 10, failed: 1, pending: 0, low: 0 },
    },
    {
      name: 'a failed station beside an ok one of its currency adds nothing',
      data: data([station('a'), station('b')], [snap('a', 99, { status: 'failed' }), snap('b', 5)]),
      groups: [['$', 5]],
      states: ['failed', 'ok'],
    },
    {
      name: 'all failed: an unknown total for each symbol met',
      data: data(
        [station('a'), station('b')],
        [snap('a', 3, { status: 'failed' }), snap('b', 4, { status: 'failed', currency: 'EUR' })],
      ),
      groups: [
        ['$', null],
        ['€', null],
      ],
      counts: { requests: 0, failed: 2, pending: 0, low: 0 },
    },
    {
      name: 'the ranks, then the locale order of other symbols; lower-case usd is its own group',
      data: data(
        ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => station(id)),
        [
          snap('a', 1, { currency: 'usd' }),
          snap('b', 2, { currency: 'GBP' }),
          snap('c', 3, { currency: 'EUR' }),
          snap('d', 4),
          snap('e', 5, { currency: 'RMB' }),
          snap('f', 6, { currency: 'CNY' }),
        ],
      ),
      groups: [
        ['¥', 11],
        ['$', 4],
        ['€', 3],
        ['GBP', 2],
        ['usd', 1],
      ],
    },
    {
      name: 'a balance equal to its threshold is low; a pending one never is',
      data: data([station('a', 10), station('b', 10), station('c', 10)], [snap('a', 10), snap('b', 10.5)]),
      groups: [['$', 20.5]],
      low: [true, false, false],
      counts: { requests: 20, failed: 0, pending: 1, low: 1 },
    },
    {
      name: 'the last of several snapshots of a station counts; a snapshot of no station is ignored',
      data: data([station('a')], [snap('a', 1), snap('ghost', 100), snap('a', 2, { requestCount: 3 })]),
      groups: [['$', 2]],
      counts: { requests: 3, failed: 0, pending: 0, low: 0 },
    },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const summary = summarize(c.data);
      expect(summary.currencyGroups.map((g) => [g.symbol, g.balance])).toEqual(c.groups);
      if (c.states) expect(summary.stationSummaries.map((s) => s.status)).toEqual(c.states);
      if (c.low) expect(summary.stationSummaries.map((s) => s.low)).toEqual(c.low);
      if (c.counts) {
        const { requests, failed, pending, low } = summary;
        expect({ requests, failed, pending, low }).toEqual(c.counts);
      }
    });
  }

  it('keeps the station order and the snapshot currency symbol, balance 0 unless ok', () => {
    const summary = summarize(
      data([station('b'), station('a')], [snap('a', 8, { currency: 'CNY' }), snap('b', 9, { status: 'failed' })]),
    );
    expect(summary.stationSummaries).toEqual([
      { id: 'b', name: '站b', balance: 0, symbol: '$', status: 'failed', low: false },
      { id: 'a', name: '站a', balance: 8, symbol: '¥', status: 'ok', low: false },
    ]);
  });
});
