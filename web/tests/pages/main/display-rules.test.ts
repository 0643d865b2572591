import { describe, expect, it } from 'vitest';
import {
  currencySymbol,
  formatClockTime,
  formatCompact,
  formatCount,
  formatDateTime,
  formatFixed3,
  formatMoney,
  formatResponseTime,
  moneyForms,
  stationTypeLabel,
} from '../../../src/pages/main/data/format';
import { computeTotals, stationState, stateText } from '../../../src/pages/main/data/totals';
import { snapshotMap } from '../../../src/pages/main/data/types';
import { transparencyOf } from '../../../src/pages/main/views/SettingsView';
import { snapshot, station } from './fixtures';

describe('display rules', () => {
  it.each([
    [undefined, '$'],
    ['', '$'],
    ['  ', '$'],
    ['¤', '$'],
    ['USD', '$'],
    [' USD ', '$'],
    ['usd', 'usd'],
    ['CNY', '¥'],
    ['RMB', '¥'],
    ['EUR', '€'],
    [' GBP ', 'GBP'],
  ])('currency %j shows as %j', (currency, symbol) => expect(currencySymbol(currency)).toBe(symbol));

  it.each([
    [formatMoney(1234.5), '$1234.50'],
    [formatMoney(-5, '¥'), '¥-5.00'],
    [formatMoney(0.005, '€'), '€0.01'],
    [formatMoney(-0.004), '$0.00'],
    [formatMoney(0.004), '$0.00'],
    [formatCount(1234567), '1,234,567'],
    [formatCount(1234567.5), '1,234,568'],
    [formatCount(0.4), '0'],
    [formatFixed3(2), '2.000'],
    [formatResponseTime(350), '350ms'],
    [formatResponseTime(999.6), '1000ms'],
    [formatResponseTime(1000), '1.00s'],
    [formatResponseTime(1234), '1.23s'],
    [formatResponseTime(1500), '1.50s'],
    [formatResponseTime(0), '--'],
    [formatResponseTime(-3), '--'],
    [formatResponseTime(Number.NaN), '--'],
    [formatResponseTime(Number.POSITIVE_INFINITY), '--'],
    [formatCompact(999), '999'],
    [formatCompact(1500), '1.5K'],
    [formatCompact(-2_500_000), '-2.5M'],
    [stationTypeLabel('sub2api'), 'Sub2API'],
    [stationTypeLabel('deepseek'), 'DeepSeek'],
    [stationTypeLabel('newapi'), 'NewAPI'],
    [stationTypeLabel(''), 'NewAPI'],
    [stationTypeLabel('Sub2API'), 'NewAPI'],
  ])('%j is %j', (shown, expected) => expect(shown).toBe(expected));

  // A place too narrow for a figure tries these in order; below 10,000 there is no shorter form. The short forms
  // cut their digits; the symbol is a run of its own (between the isolate marks).
  it.each([
    [9999.99, '$', ['$9999.99']],
    [12345.678, '¥', ['¥12345.68', '¥1.23万']],
    [-0.004, '$', ['$0.00']],
    [99999.995, '元', ['元99999.99', '元9.99万', '元9.9万']],
    [123456789012.34, '$', ['$123456789012.34', '$1234.56亿', '$1234.5亿', '$1234亿']],
    [-6221787, '$', ['$-6221787.00', '$-622.17万', '$-622.1万', '$-622万']],
    [99999999.99, '€', ['€99999999.99', '€9999.99万', '€9999.9万', '€9999万']],
    [12.34, '\u202e$', ['\u202e$12.34']],
  ])('%j in %j has the forms %j', (amount, symbol, forms) =>
    expect(moneyForms(amount, symbol)).toEqual(forms.map((form) => form.replace(symbol, `\u2068${symbol}\u2069`))),
  );

  it('prints clock times in the 24-hour cycle from 00 to 23, never 24', () => {
    const at = (h: number, m: number) => new Date(2026, 0, 2, h, m).getTime() / 1000;
    expect(formatClockTime(at(14, 5))).toBe('14:05');
    expect(formatClockTime(at(0, 7))).toBe('00:07');
    expect(formatClockTime(at(23, 59))).toBe('23:59');
    expect(formatDateTime(at(0, 5))).toBe('01/02 00:05');
    for (const text of [formatClockTime(0), formatClockTime(undefined), formatDateTime(0), formatDateTime(null)]) {
      expect(text).toBe('未刷新');
    }
  });

  it.each([
    [0.82, 18, 18],
    [1, 0, 0],
    [1.5, 0, 0],
    [-0.2, 100, 100],
    [0.355, 65, 65],
    [0, 100, 100],
  ])('opacity %d gives transparency %d with fill %d', (opacity, percent, fill) =>
    expect(transparencyOf(opacity)).toEqual({ percent, fill }),
  );
});

describe('overview totals and station state', () => {
  it('sums counted snapshots per symbol in the order first met along the station list', () => {
    const stations = [station('a'), station('b'), station('c'), station('d'), station('e'), station('gone')];
    const snapshots = snapshotMap([
      snapshot('b', { currency: 'CNY', currentBalance: 1, historicalConsumption: 2, requestCount: 3 }),
      snapshot('a', { currency: 'usd', currentBalance: 4, historicalConsumption: 5, requestCount: 6 }),
      snapshot('c', { currency: 'RMB', currentBalance: 7, historicalConsumption: 8, requestCount: 9 }),
      snapshot('d', { status: 'failed', currentBalance: 100, requestCount: 100 }),
      snapshot('x', { currentBalance: 1000, requestCount: 1000 }),
    ]);
    const totals = computeTotals(stations, snapshots);
    expect(totals.requests).toBe(18);
    expect([...totals.currencyBalances]).toEqual([
      ['usd', 4],
      ['¥', 8],
    ]);
    expect([...totals.historicalConsumptions]).toEqual([
      ['usd', 5],
      ['¥', 10],
    ]);
  });

  it.each(['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'valueOf'])(
    'shows and sums a currency %j as the text it is',
    (text) => {
      expect(formatMoney(12.3, currencySymbol(text))).toBe(`${text}12.30`);
      const snapshots = snapshotMap([
        snapshot('a', { currency: text, currentBalance: 12.3, historicalConsumption: 1 }),
        snapshot('b', { currency: 'USD', currentBalance: 2, historicalConsumption: 3 }),
      ]);
      const totals = computeTotals([station('a'), station('b')], snapshots);
      expect([...totals.currencyBalances]).toEqual([
        [text, 12.3],
        ['$', 2],
      ]);
      expect([...totals.historicalConsumptions]).toEqual([
        [text, 1],
        ['$', 3],
      ]);
    },
  );

  it('has empty maps when nothing is counted', () => {
    const totals = computeTotals([station('a')], snapshotMap([snapshot('a', { status: 'failed' })]));
    expect(totals.currencyBalances.size).toBe(0);
    expect(totals.requests).toBe(0);
  });

  it.each([
    [undefined, 'pending', '待刷新'],
    [snapshot('a', { currentBalance: 5 }), 'low', '正常'],
    [snapshot('a', { currentBalance: 5.01 }), 'ok', '正常'],
    [snapshot('a', { currentBalance: -1 }), 'low', '正常'],
    [snapshot('a', { status: 'failed', currentBalance: 100 }), 'failed', '异常'],
  ])('%#: state %s with text %s at threshold 5', (snap, state, text) => {
    const s = stationState(station('a', { lowBalanceThreshold: 5 }), snap);
    expect(s).toBe(state);
    expect(stateText[s]).toBe(text);
  });

  it('keeps the later of two snapshots of one station', () => {
    const map = snapshotMap([snapshot('a', { currentBalance: 1 }), snapshot('a', { currentBalance: 2 })]);
    expect(map.get('a')?.currentBalance).toBe(2);
  });
});
