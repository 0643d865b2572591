// How the listed stations' names and balances share their rows. A name shows its first six characters and "..";
// where a row can't hold its name and its balance, the balance takes its short form first (in 万 or 亿, as every
// shortened balance of the list), with as many decimals as its own row holds and never one that shows less than
// 99 % of it; only then do the names give way, all to one size, down to the capsule's name size, and at last a name
// is cut with an ellipsis. A balance too wide even then for the row less its name's first character and the ellipsis
// is cut to that room with "…".
import { shorter, type ShortLevel } from './useFittedFontSize';

export interface RowSizes {
  value: number;
  name: number;
}

/** The sizes a row tries, largest first, in whole pixels (they keep the figures crisp); the balance keeps 9 px. */
export const ROW_SIZE_STEPS: readonly RowSizes[] = [
  { value: 9, name: 10 },
  { value: 9, name: 9 },
  { value: 9, name: 8 },
];

/** Widths at the given sizes: the balance's, and the shown name's whole. */
export type RowWidths = (sizes: RowSizes) => { value: number; name: number };

/** The first step at which the balance and the shown name fit `room` side by side, or -1 for none. */
export function fitStationRow(room: number, widths: RowWidths): number {
  return ROW_SIZE_STEPS.findIndex((sizes) => {
    const width = widths(sizes);
    return width.value + width.name <= room;
  });
}

/** The one name step for all rows, given each row's own (-1 for a row that fits at none): the smallest any needs. */
export function sharedNameStep(steps: readonly number[]): number {
  const last = ROW_SIZE_STEPS.length - 1;
  return Math.max(0, ...steps.map((step) => (step < 0 ? last : step)));
}

/** The balances' forms by row id; a row not in it shows its whole balance. */
export type RowForms = ReadonlyMap<string, ShortLevel>;

export const WHOLE_ROWS: RowForms = new Map();

/** The parts drawn before "…" of each cut balance, by row id; a row not in it shows its balance uncut. */
export type RowCuts = ReadonlyMap<string, number>;

export const UNCUT_ROWS: RowCuts = new Map();

/** A row as drawn: whether its name and balance fit at the names' full size, and its balance (null for a mark). */
export interface DrawnRow {
  id: string;
  fits: boolean;
  balance: number | null;
}

/**
 * The next forms to try, or null when no shorter form would help: each row that does not fit goes one form shorter
 * on its own, so a row that holds two decimals keeps them beside one that holds none.
 */
export function nextRowForms(forms: RowForms, rows: readonly DrawnRow[]): RowForms | null {
  let next: Map<string, ShortLevel> | null = null;
  for (const row of rows) {
    if (row.fits || row.balance === null) continue;
    const level = forms.get(row.id) ?? 0;
    const shorterLevel = shorter(level, row.balance);
    if (shorterLevel === level) continue;
    next ??= new Map(forms);
    next.set(row.id, shorterLevel);
  }
  return next;
}
