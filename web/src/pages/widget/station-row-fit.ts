// How a listed station's name and balance share their row: the balance gives way first, then the name, so that the
// name keeps its start in view and the balance stays whole.

/** The characters of a name its row keeps in view, with the ellipsis, while the sizes can give way. */
export const NAME_KEPT_CHARACTERS = 2;

export interface RowSizes {
  value: number;
  name: number;
}

/**
 * The sizes a row tries, largest first, in whole pixels (they keep the figures crisp): the balance from 9 px down to
 * 7 px, then the name from 10 px down to 8 px, the capsule's name size. Smaller, neither reads at the widget's 1×.
 */
export const ROW_SIZE_STEPS: readonly RowSizes[] = [
  { value: 9, name: 10 },
  { value: 8, name: 10 },
  { value: 7, name: 10 },
  { value: 7, name: 9 },
  { value: 7, name: 8 },
];

/** Widths at the given sizes: the balance's, and the one the name's kept start takes. */
export type RowWidths = (sizes: RowSizes) => { value: number; name: number };

/**
 * The first sizes at which the balance and the name's kept start fit `room` side by side. Past the smallest the
 * name shows what is left, and a balance too wide even alone is drawn smaller still, whole.
 */
export function fitStationRow(room: number, widths: RowWidths): RowSizes {
  for (const sizes of ROW_SIZE_STEPS) {
    const width = widths(sizes);
    if (width.value + width.name <= room) return sizes;
  }
  const smallest = ROW_SIZE_STEPS[ROW_SIZE_STEPS.length - 1];
  let value = smallest.value;
  while (value > 1 && widths({ ...smallest, value }).value > room) value -= 1;
  return { ...smallest, value };
}

/** The start of a shown name that its row keeps in view: its first characters and the ellipsis, or all of a short one. */
export function keptStart(shown: string): string {
  const characters = Array.from(shown);
  if (characters.length <= NAME_KEPT_CHARACTERS) return shown;
  return `${characters.slice(0, NAME_KEPT_CHARACTERS).join('')}…`;
}
