import type { BalanceHistoryPoint } from './types';

const keptSeconds = 168 * 3600;
const pointsPerStation = 3000;

/**
 * The history list after new points, as if `appendHistoryPoint` had taken them one after another: a week of
 * points, and of each station that has a new point the newest 3,000 in the list's order (the station's points that
 * come first in the list go). Reads the list twice and copies it once, however many points come.
 */
export function appendHistoryPoints(
  history: readonly BalanceHistoryPoint[],
  points: readonly BalanceHistoryPoint[],
  now: number,
): BalanceHistoryPoint[] {
  const cutoff = now - keptSeconds;
  // Of each station with a new point: how many of its points still have to go.
  const excess = new Map<string, number>();
  for (const p of points) if (p.fetchedAt >= cutoff) excess.set(p.stationId, (excess.get(p.stationId) ?? 0) + 1);
  if (excess.size > 0) {
    for (let i = 0; i < history.length; i++) {
      const p = history[i];
      const kept = p.fetchedAt >= cutoff ? excess.get(p.stationId) : undefined;
      if (kept !== undefined) excess.set(p.stationId, kept + 1);
    }
    for (const [id, kept] of excess) excess.set(id, kept - pointsPerStation);
  }
  const out: BalanceHistoryPoint[] = [];
  const add = (p: BalanceHistoryPoint) => {
    if (p.fetchedAt < cutoff) return;
    const over = excess.get(p.stationId);
    if (over !== undefined && over > 0) excess.set(p.stationId, over - 1);
    else out.push(p);
  };
  for (let i = 0; i < history.length; i++) add(history[i]);
  for (const p of points) add(p);
  return out;
}

/** The history list after one new point: a week of points, the newest 3,000 of the point's station. */
export function appendHistoryPoint(
  history: readonly BalanceHistoryPoint[],
  point: BalanceHistoryPoint,
  now: number,
): BalanceHistoryPoint[] {
  return appendHistoryPoints(history, [point], now);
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
