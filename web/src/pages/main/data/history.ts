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

// Set aside by `indexHistory`, one per history list (each new point makes a new list).
const indexes = new WeakMap<readonly BalanceHistoryPoint[], Map<string, BalanceHistoryPoint[]>>();

/**
 * Groups the list's points by station, each group in list order, so that `selectStationHistory` reads one station's
 * points instead of passing over every station's. The grouping is itself such a pass, with more allocation: it is
 * meant for idle time.
 */
export function indexHistory(history: readonly BalanceHistoryPoint[]): void {
  if (indexes.has(history)) return;
  const index = new Map<string, BalanceHistoryPoint[]>();
  for (let i = 0; i < history.length; i++) {
    const p = history[i];
    const points = index.get(p.stationId);
    if (points) points.push(p);
    else index.set(p.stationId, [p]);
  }
  indexes.set(history, index);
}

function pointsOf(history: readonly BalanceHistoryPoint[], stationId: string): readonly BalanceHistoryPoint[] {
  const index = indexes.get(history);
  if (index) return index.get(stationId) ?? [];
  const own: BalanceHistoryPoint[] = [];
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
