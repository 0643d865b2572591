import type { BalanceHistoryPoint } from './types';

const keptSeconds = 168 * 3600;
const pointsPerStation = 3000;

/** The history list after one new point: a week of points, the newest 3,000 of the point's station. */
export function appendHistoryPoint(
  history: readonly BalanceHistoryPoint[],
  point: BalanceHistoryPoint,
  now: number,
): BalanceHistoryPoint[] {
  const cutoff = now - keptSeconds;
  const kept = [...history, point].filter((p) => p.fetchedAt >= cutoff);
  let seen = 0;
  const out: BalanceHistoryPoint[] = [];
  for (let i = kept.length - 1; i >= 0; i--) {
    const p = kept[i];
    if (p.stationId === point.stationId && ++seen > pointsPerStation) continue;
    out.push(p);
  }
  return out.reverse();
}

/** The items that `keep` accepts, oldest first; a stable sort runs only when they are not in order already. */
export function inTimeOrder<T extends { fetchedAt: number }>(items: readonly T[], keep: (item: T) => boolean): T[] {
  const kept: T[] = [];
  let ordered = true;
  for (let i = 0; i < items.length; i++) {
    const item = items[i];
    if (!keep(item)) continue;
    if (kept.length > 0 && item.fetchedAt < kept[kept.length - 1].fetchedAt) ordered = false;
    kept.push(item);
  }
  return ordered ? kept : kept.sort((a, b) => a.fetchedAt - b.fetchedAt);
}

interface Positions {
  at: Int32Array;
  count: number;
}

// Set aside by `indexHistory`, one per history list (each new point makes a new list). Positions in typed arrays
// rather than arrays of the points: the collector never has to copy or trace them.
const indexes = new WeakMap<readonly BalanceHistoryPoint[], Map<string, Positions>>();

/**
 * Notes where each station's points are in the list, so that `selectStationHistory` reads one station's points
 * instead of passing over every station's. Noting them is itself such a pass: it is meant for idle time.
 */
export function indexHistory(history: readonly BalanceHistoryPoint[]): void {
  if (indexes.has(history)) return;
  const index = new Map<string, Positions>();
  for (let i = 0; i < history.length; i++) {
    const id = history[i].stationId;
    let own = index.get(id);
    if (!own) index.set(id, (own = { at: new Int32Array(64), count: 0 }));
    else if (own.count === own.at.length) {
      const grown = new Int32Array(own.at.length * 2);
      grown.set(own.at);
      own.at = grown;
    }
    own.at[own.count++] = i;
  }
  indexes.set(history, index);
}

function pointsOf(history: readonly BalanceHistoryPoint[], stationId: string): BalanceHistoryPoint[] {
  const own: BalanceHistoryPoint[] = [];
  const index = indexes.get(history);
  if (index) {
    const positions = index.get(stationId);
    if (positions) for (let i = 0; i < positions.count; i++) own.push(history[positions.at[i]]);
    return own;
  }
  for (let i = 0; i < history.length; i++) {
    if (history[i].stationId === stationId) own.push(history[i]);
  }
  return own;
}

/** One station's points of the statistics range with a finite balance, oldest first. */
export function selectStationHistory(
  history: readonly BalanceHistoryPoint[],
  stationId: string,
  statsRangeHours: number,
  now: number,
): BalanceHistoryPoint[] {
  const cutoff = now - Math.max(1, statsRangeHours) * 3600;
  return inTimeOrder(pointsOf(history, stationId), (p) => p.fetchedAt >= cutoff && Number.isFinite(p.balance));
}
