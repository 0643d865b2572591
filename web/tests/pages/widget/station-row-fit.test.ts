import { describe, expect, it } from 'vitest';
import { fitStationRow, keptStart, type RowSizes } from '../../../src/pages/widget/station-row-fit';

// Widths as the panel's row draws them: a balance this wide at 9 px and a kept name start this wide at 10 px, both
// scaling with their sizes. 75 px is the room a row of the 210 px panel leaves its name and balance.
const widths = (valueAt9: number, nameAt10: number) => (sizes: RowSizes) => ({
  value: (valueAt9 * sizes.value) / 9,
  name: (nameAt10 * sizes.name) / 10,
});

describe('fitStationRow', () => {
  const cases: [string, number, number, RowSizes][] = [
    ['a small balance beside two CJK characters and the ellipsis keeps both sizes', 41, 30, { value: 9, name: 10 }],
    ['a failed mark keeps both sizes', 5, 30, { value: 9, name: 10 }],
    ['$12,345.67 gives a pixel', 46, 30, { value: 8, name: 10 }],
    ['¥99,999.99 goes down to the smallest balance', 51, 30, { value: 7, name: 10 }],
    ['$9,999,999.99 beside a Latin start: then the name gives a pixel', 65.3, 25.25, { value: 7, name: 9 }],
    ['$9,999,999.99 beside two CJK characters: both at their smallest', 65.3, 30, { value: 7, name: 8 }],
    ['$9,999,999.99 beside "WW…": past both floors the name shows less', 65.3, 32.1, { value: 7, name: 8 }],
    ['a balance too wide even alone at 7 px gets smaller, whole', 100, 30, { value: 6, name: 8 }],
    ['a balance wider than anything gets 1 px', 10000, 30, { value: 1, name: 8 }],
  ];
  for (const [what, valueAt9, nameAt10, sizes] of cases) {
    it(what, () => expect(fitStationRow(75, widths(valueAt9, nameAt10))).toEqual(sizes));
  }
});

describe('keptStart', () => {
  const cases: [string, string][] = [
    ['华东一区超大..', '华东…'],
    ['Northw..', 'No…'],
    ['AB', 'AB'],
    ['A', 'A'],
    ['ABC', 'AB…'],
    ['😀😀😀', '😀😀…'],
  ];
  for (const [shown, start] of cases) {
    it(`${shown} → ${start}`, () => expect(keptStart(shown)).toBe(start));
  }
});
