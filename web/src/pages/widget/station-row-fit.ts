// How the listed stations' names and balances share their rows. A name shows its first six characters and "..";
// where a row can't hold its name and its balance, the balance takes its short form first, and every balance that
// does not fit takes the same one, so the list reads as one; only then do the names give way, all to one size,
// down to the capsule's name size, and at last a name is cut with an ellipsis.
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

/** The balances' forms: those of the `shortened` rows take `level`, the others are whole. */
export interface RowForms {
  level: ShortLevel;
  shortened: ReadonlySet<string>;
}

export const WHOLE_ROWS: RowForms = { level: 0, shortened: new Set() };

/** A row as drawn: whether its name and balance fit at the names' full size, and whether its balance has a short form. */
export interface DrawnRow {
  id: string;
  fits: boolean;
  shortens: boolean;
}

/**
 * The next forms to try, or null when no shorter form would help: a row that does not fit takes the short form the
 * shortened rows show; when they all do and one still does not fit, they all go one form shorter.
 */
export function nextRowForms(forms: RowForms, rows: readonly DrawnRow[]): RowForms | null {
  const tooWide = rows.filter((row) => !row.fits && row.shortens);
  if (tooWide.length === 0) return null;
  const joining = tooWide.filter((row) => !forms.shortened.has(row.id));
  if (joining.length > 0) {
    return {
      level: forms.level === 0 ? 1 : forms.level,
      shortened: new Set([...forms.shortened, ...joining.map((row) => row.id)]),
    };
  }
  const level = shorter(forms.level);
  return level === forms.level ? null : { level, shortened: forms.shortened };
}
