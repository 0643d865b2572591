// How the listed stations' names and balances share their rows: the name gives way first, down to the capsule's
// name size, keeping its start in view; a balance that still does not fit takes its short form. All rows take one
// size, so the list reads as one.

/** The characters of a name its row keeps in view, with the ellipsis, while the sizes can give way. */
export const NAME_KEPT_CHARACTERS = 2;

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

/** Widths at the given sizes: the balance's, and the one the name's kept start takes. */
export type RowWidths = (sizes: RowSizes) => { value: number; name: number };

/** The first step at which the balance and the name's kept start fit `room` side by side, or -1 for none. */
export function fitStationRow(room: number, widths: RowWidths): number {
  return ROW_SIZE_STEPS.findIndex((sizes) => {
    const width = widths(sizes);
    return width.value + width.name <= room;
  });
}

/**
 * The one step for all rows, given each row's own (-1 for a row that fits at none): the smallest sizes any row
 * needs, and the rows whose balance must take its short form.
 */
export function sharedRowStep(steps: readonly number[]): { step: number; tooWide: number[] } {
  const last = ROW_SIZE_STEPS.length - 1;
  const tooWide = steps.flatMap((step, row) => (step < 0 ? [row] : []));
  return { step: Math.max(0, ...steps.map((step) => (step < 0 ? last : step))), tooWide };
}

/** The start of a shown name that its row keeps in view: its first characters and the ellipsis, or all of a short one. */
export function keptStart(shown: string): string {
  const characters = Array.from(shown);
  if (characters.length <= NAME_KEPT_CHARACTERS) return shown;
  return `${characters.slice(0, NAME_KEPT_CHARACTERS).join('')}…`;
}
