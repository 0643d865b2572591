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

/** One station's points of the statistics range with a finite balance, oldest first. */
export function selectStationHistory(
  history: readonly BalanceHistoryPoint[],
  stationId: string,
  statsRangeHours: number,
  now: number,
): BalanceHistoryPoint[] {
  const cutoff = now - Math.max(1, statsRangeHours) * 3600;
  const picked = history.filter(
    (p) => p.stationId === stationId && p.fetchedAt >= cutoff && Number.isFinite(p.balance),
  );
  // Array.prototype.sort is stable, so points of equal times keep their order.
  return picked.sort((a, b) => a.fetchedAt - b.fetchedAt);
}
