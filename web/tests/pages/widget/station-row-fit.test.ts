import { describe, expect, it } from 'vitest';
import {
  fitStationRow,
  keptStart,
  ROW_SIZE_STEPS,
  sharedRowStep,
  type RowSizes,
} from '../../../src/pages/widget/station-row-fit';

// Widths as the panel's row draws them: a balance this wide at 9 px and a kept name start this wide at 10 px, both
// scaling with their sizes. 75 px is the room a row of the 210 px panel leaves its name and balance.
const widths = (valueAt9: number, nameAt10: number) => (sizes: RowSizes) => ({
  value: (valueAt9 * sizes.value) / 9,
  name: (nameAt10 * sizes.name) / 10,
});

describe('fitStationRow', () => {
  const cases: [string, number, number, RowSizes | null][] = [
    ['a small balance beside two CJK characters and the ellipsis keeps both sizes', 41, 30, { value: 9, name: 10 }],
    ['a failed mark keeps both sizes', 5, 30, { value: 9, name: 10 }],
    ['$12,345.67 beside a Latin start keeps both sizes', 46, 25.25, { value: 9, name: 10 }],
    ['$12,345.67 beside two CJK characters: the name gives a pixel', 46, 30, { value: 9, name: 9 }],
    ['¥99,999.99 beside two CJK characters: the name at its smallest', 51, 30, { value: 9, name: 8 }],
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

describe('sharedRowStep', () => {
  const cases: [string, number[], { step: number; tooWide: number[] }][] = [
    ['every row at full size', [0, 0, 0], { step: 0, tooWide: [] }],
    ['one row that needs smaller names makes every name smaller', [0, 2, 1], { step: 2, tooWide: [] }],
    ['a row fitting at no step takes its short form, at the smallest names', [0, -1, 0], { step: 2, tooWide: [1] }],
    ['no rows', [], { step: 0, tooWide: [] }],
  ];
  for (const [what, steps, shared] of cases) {
    it(what, () => expect(sharedRowStep(steps)).toEqual(shared));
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
