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

const two = (n: number) => n.toFixed(2);

/** The drawn points and paths; null when fewer than two usable points remain. */
export function trendGeometry(input: readonly TrendPoint[], height: number): TrendGeometry | null {
  const usable = input
    .filter((p) => Number.isFinite(p.balance) && Number.isFinite(p.fetchedAt))
    .sort((a, b) => a.fetchedAt - b.fetchedAt);
  if (usable.length < 2) return null;
  const first = usable[0].fetchedAt;
  const last = usable[usable.length - 1].fetchedAt;
  let min = Infinity;
  let max = -Infinity;
  for (const p of usable) {
    min = Math.min(min, p.balance);
    max = Math.max(max, p.balance);
  }
  const balanceSpan = max - min || 1;
  const timeSpan = last - first || 1;
  const plotHeight = height - 20;
  const points = usable.map((p) => ({
    ...p,
    x: left + ((p.fetchedAt - first) / timeSpan) * plotWidth,
    y: 10 + (1 - (p.balance - min) / balanceSpan) * plotHeight,
  }));
  const line = points.map((p, i) => `${i === 0 ? 'M' : 'L'}${two(p.x)} ${two(p.y)}`).join(' ');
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
