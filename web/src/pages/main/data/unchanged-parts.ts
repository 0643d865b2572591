import type { AppData } from './types';

/** Whether two values read from the program's JSON are equal throughout. */
export function jsonEqual(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((item, i) => jsonEqual(item, b[i]));
  }
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = Object.keys(left);
  return (
    keys.length === Object.keys(right).length && keys.every((key) => key in right && jsonEqual(left[key], right[key]))
  );
}

function keepEqualItems<T>(previous: T[], next: T[]): T[] {
  const items = next.map((item, i) => (i < previous.length && jsonEqual(previous[i], item) ? previous[i] : item));
  return items.length === previous.length && items.every((item, i) => item === previous[i]) ? previous : items;
}

/**
 * The program's whole answer, with every station, snapshot, review and the settings that equal the page's own kept
 * as the page's: a view that draws only those is not redrawn by an answer that did not change them. The history is
 * taken as it comes: it is long, and an answer nearly always brings new points.
 */
export function keepUnchanged(previous: AppData, answer: AppData): AppData {
  return {
    ...answer,
    stations: keepEqualItems(previous.stations, answer.stations),
    snapshots: keepEqualItems(previous.snapshots, answer.snapshots),
    localStationReviews: keepEqualItems(previous.localStationReviews, answer.localStationReviews),
    settings: jsonEqual(previous.settings, answer.settings) ? previous.settings : answer.settings,
  };
}
