import { inTimeOrder } from '../data/history';

// Geometry of the balance trend: a 260-unit wide view box, the plot 10 units inside each edge.

export const viewWidth = 260;
const left = 10;
const plotWidth = 240;

export interface TrendPoint {
  fetchedAt: number;
  balance: number;
}

export interface PlacedPoint extends TrendPoint {
  x: number;
  y: number;
}

export interface TrendGeometry {
  points: PlacedPoint[];
  line: string;
  area: string;
  min: number;
  max: number;
}

const finite = (p: TrendPoint) => Number.isFinite(p.balance) && Number.isFinite(p.fetchedAt);

/** The drawn points and paths; null when fewer than two usable points remain. */
export function trendGeometry(input: readonly TrendPoint[], height: number): TrendGeometry | null {
  const usable = inTimeOrder(input, finite);
  if (usable.length < 2) return null;
  const first = usable[0].fetchedAt;
  const last = usable[usable.length - 1].fetchedAt;
  let min = Infinity;
  let max = -Infinity;
  for (const p of usable) {
    if (p.balance < min) min = p.balance;
    if (p.balance > max) max = p.balance;
  }
  const balanceSpan = max - min || 1;
  const timeSpan = last - first || 1;
  const plotHeight = height - 20;
  const points: PlacedPoint[] = [];
  let line = '';
  for (let i = 0; i < usable.length; i++) {
    const { fetchedAt, balance } = usable[i];
    const x = left + ((fetchedAt - first) / timeSpan) * plotWidth;
    const y = 10 + (1 - (balance - min) / balanceSpan) * plotHeight;
    points.push({ fetchedAt, balance, x, y });
    line += `${i === 0 ? 'M' : ' L'}${x.toFixed(2)} ${y.toFixed(2)}`;
  }
  const bottom = height - 10;
  return { points, line, area: `${line} L250 ${bottom} L10 ${bottom} Z`, min, max };
}

/** The point horizontally nearest to x (view-box units); of two equally near the earlier wins. */
export function nearestPointIndex(points: readonly { x: number }[], x: number): number {
  let best = -1;
  let bestDistance = Infinity;
  points.forEach((p, i) => {
    const distance = Math.abs(p.x - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  });
  return best;
}
