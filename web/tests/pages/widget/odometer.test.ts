import { describe, expect, it } from 'vitest';
import { odometerLabel, odometerParts } from '../../../src/pages/widget/odometer';

describe('odometerParts', () => {
  const cases: { value: number; symbol: string; digits: number; unit?: string; label: string; keys?: string[] }[] = [
    { value: 0, symbol: '$', digits: 2, label: '$0.00', keys: ['currency', 'int-0', 'dot', 'frac-0', 'frac-1'] },
    { value: -12.3, symbol: '$', digits: 2, label: '-$12.30' },
    // A balance that rounds to zero has no minus.
    { value: -0.004, symbol: '$', digits: 2, label: '$0.00', keys: ['currency', 'int-0', 'dot', 'frac-0', 'frac-1'] },
    { value: 0.004, symbol: '$', digits: 2, label: '$0.00' },
    { value: -0.4, symbol: '¥', digits: 0, label: '¥0' },
    { value: -0.006, symbol: '$', digits: 2, label: '-$0.01' },
    { value: NaN, symbol: '$', digits: 2, label: '$0.00' },
    { value: Infinity, symbol: '¥', digits: 2, label: '¥0.00' },
    { value: 1234567.891, symbol: '$', digits: 2, label: '$1,234,567.89' },
    { value: 999.999, symbol: '€', digits: 2, label: '€1,000.00' },
    {
      value: 1234.5,
      symbol: '¥',
      digits: 0,
      label: '¥1,235',
      keys: ['currency', 'int-3', 'sep-3', 'int-2', 'int-1', 'int-0'],
    },
    { value: -1234.5, symbol: 'GBP', digits: 2, label: '-GBP1,234.50' },
    { value: 1.5, symbol: '$', digits: 3, label: '$1.500' },
    { value: 1234.5678, symbol: '$', digits: 2, unit: '亿', label: '$1,234.57亿' },
    { value: -1.5, symbol: '¥', digits: 2, unit: '万', label: '-¥1.50万' },
  ];
  for (const c of cases) {
    it(`${c.value} → ${c.label}`, () => {
      const parts = odometerParts(c.value, c.symbol, c.digits, c.unit);
      expect(odometerLabel(parts)).toBe(c.label);
      if (c.keys) expect(parts.map((p) => p.key)).toEqual(c.keys);
      expect(new Set(parts.map((p) => p.key)).size).toBe(parts.length);
    });
  }

  it('keeps the symbol, an outside text, as one part of its own on one line, marked as a run in a tooltip', () => {
    const parts = odometerParts(12.34, 'US\r\n\u202e$', 2);
    expect(parts[0]).toEqual({ key: 'currency', kind: 'outside', char: 'US  \u202e$' });
    expect(odometerLabel(parts)).toBe('US  \u202e$12.34');
    expect(odometerLabel(parts, true)).toBe('\u2068US  \u202e$\u206912.34');
  });

  it('keys the digits by place, so a place keeps its key as the value grows', () => {
    const keys = (value: number) => odometerParts(value, '$', 2).map((p) => p.key);
    expect(keys(-1234567.89)).toEqual([
      'sign',
      'currency',
      'int-6',
      'sep-6',
      'int-5',
      'int-4',
      'int-3',
      'sep-3',
      'int-2',
      'int-1',
      'int-0',
      'dot',
      'frac-0',
      'frac-1',
    ]);
    expect(keys(99.5).slice(-5)).toEqual(keys(1099.5).slice(-5));
  });
});
