import { describe, expect, it } from 'vitest';
import {
  fitStationRow,
  nextRowForms,
  ROW_SIZE_STEPS,
  sharedNameStep,
  WHOLE_ROWS,
  type DrawnRow,
  type RowForms,
  type RowSizes,
} from '../../../src/pages/widget/station-row-fit';

// Widths as the panel's row draws them: a balance this wide at 9 px and a shown name this wide at 10 px, both
// scaling with their sizes. 75 px is the room a row of the 210 px panel leaves its name and balance.
const widths = (valueAt9: number, nameAt10: number) => (sizes: RowSizes) => ({
  value: (valueAt9 * sizes.value) / 9,
  name: (nameAt10 * sizes.name) / 10,
});

describe('fitStationRow', () => {
  const cases: [string, number, number, RowSizes | null][] = [
    ['a small balance beside a short name keeps both sizes', 41, 30, { value: 9, name: 10 }],
    ['a failed mark beside "中转站 12.." keeps both sizes', 5, 51, { value: 9, name: 10 }],
    ['¥1万 beside "中转站 12.." keeps both sizes', 21, 51, { value: 9, name: 10 }],
    ['$12,345.67 beside a short name: the name gives a pixel', 46, 30, { value: 9, name: 9 }],
    ['¥99,999.99 beside a short name: the name at its smallest', 51, 30, { value: 9, name: 8 }],
    ['$9,999,999.99 never goes under 9 px: it fits at no step', 65.3, 25.25, null],
    ['a balance wider than anything fits at no step', 10000, 30, null],
  ];
  for (const [what, valueAt9, nameAt10, sizes] of cases) {
    it(what, () => {
      const step = fitStationRow(75, widths(valueAt9, nameAt10));
      expect(step < 0 ? null : ROW_SIZE_STEPS[step]).toEqual(sizes);
    });
  }
});

describe('sharedNameStep', () => {
  const cases: [string, number[], number][] = [
    ['every row at full size', [0, 0, 0], 0],
    ['one row that needs smaller names makes every name smaller', [0, 2, 1], 2],
    ['a row fitting at no step puts every name at the smallest size', [0, -1, 0], 2],
    ['no rows', [], 0],
  ];
  for (const [what, steps, shared] of cases) {
    it(what, () => expect(sharedNameStep(steps)).toBe(shared));
  }
});

describe('nextRowForms', () => {
  const row = (id: string, fits: boolean, balance: number | null = 123456.78): DrawnRow => ({ id, fits, balance });
  const forms = (...levels: [string, RowForms extends ReadonlyMap<string, infer L> ? L : never][]): RowForms =>
    new Map(levels);
  const cases: [string, RowForms, DrawnRow[], RowForms | null][] = [
    ['every row fits: nothing to shorten', WHOLE_ROWS, [row('a', true), row('b', true)], null],
    ['a row too wide takes the first short form', WHOLE_ROWS, [row('a', true), row('b', false)], forms(['b', 1])],
    ['two rows too wide take it together', WHOLE_ROWS, [row('a', false), row('b', false)], forms(['a', 1], ['b', 1])],
    [
      'a row joining starts at two decimals, whatever the others show',
      forms(['a', 3]),
      [row('a', true), row('b', false)],
      forms(['a', 3], ['b', 1]),
    ],
    [
      'a row still too wide goes one form shorter on its own',
      forms(['a', 1], ['b', 1]),
      [row('a', true), row('b', false)],
      forms(['a', 1], ['b', 2]),
    ],
    [
      // 99,999.995 in 万 is 9.99 or 9.9; 9 would show 90 % of it.
      'a row never takes a form under 99 % of its balance, whatever the widest row needs',
      forms(['a', 2], ['b', 2]),
      [row('a', false, 99999.995), row('b', false, -99999999.99)],
      forms(['a', 2], ['b', 3]),
    ],
    ['12,345 has one short form only: the names give way', forms(['a', 1]), [row('a', false, 12345)], null],
    ['at the shortest form the names give way instead', forms(['a', 3]), [row('a', false)], null],
    ['a mark has no short form', WHOLE_ROWS, [row('a', false, null)], null],
    ['a balance under 10,000 has none', WHOLE_ROWS, [row('a', false, -9999.99)], null],
    [
      'a row that fits keeps its whole balance beside shortened ones',
      forms(['b', 1]),
      [row('a', true), row('b', true)],
      null,
    ],
  ];
  for (const [what, drawn, rows, next] of cases) {
    it(what, () => expect(nextRowForms(drawn, rows)).toEqual(next));
  }
});
