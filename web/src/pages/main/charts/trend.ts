import { inTimeOrder } from '../data/history';

// Geometry of the balance trend: a 260-unit wide view box, the plot 10 units inside each edge.

export const viewWidth = 260;
const left = 10;
const plotWidth = 240;

export interface TrendPoint {
  fetchedAt: number;
  balance: number;
}

export interface TrendGeometry {
  /** The drawn points, oldest first; `xs` and `ys` hold their places in the view box. */
  points: TrendPoint[];
  xs: Float64Array;
  ys: Float64Array;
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
  // The places go to typed arrays and the path to one joined text: drawing 3,000 points then leaves little for the
  // collector, whose pause would otherwise fall into the frame that shows the detail.
  const xs = new Float64Array(usable.length);
  const ys = new Float64Array(usable.length);
  const commands: string[] = [];
  for (let i = 0; i < usable.length; i++) {
    const { fetchedAt, balance } = usable[i];
    xs[i] = left + ((fetchedAt - first) / timeSpan) * plotWidth;
    ys[i] = 10 + (1 - (balance - min) / balanceSpan) * plotHeight;
    commands.push(`${i === 0 ? 'M' : 'L'}${xs[i].toFixed(2)} ${ys[i].toFixed(2)}`);
  }
  const line = commands.join(' ');
  const bottom = height - 10;
  return { points: usable, xs, ys, line, area: `${line} L250 ${bottom} L10 ${bottom} Z`, min, max };
}

/** The index of the place horizontally nearest to x (view-box units); of two equally near the earlier wins. */
export function nearestPointIndex(xs: ArrayLike<number>, x: number): number {
  let best = -1;
  let bestDistance = Infinity;
  for (let i = 0; i < xs.length; i++) {
    const distance = Math.abs(xs[i] - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

/** The hovered place, or undefined when the remembered position is not among the points (any more). */
export function hoveredPlace(geometry: TrendGeometry | null, index: number | null) {
  if (!geometry || index === null || !Number.isInteger(index) || index < 0 || index >= geometry.points.length)
    return undefined;
  return { ...geometry.points[index], x: geometry.xs[index], y: geometry.ys[index] };
}

export interface LabelPlacement {
  left: number;
  top: number;
}

/**
 * Where the hover label goes, in pixels of the frame that holds the drawing: centred above the point with a gap of
 * 6 % of the frame's height, kept inside the frame's width; below the point when the frame has no room above it.
 */
export function labelPlacement(
  point: { x: number; y: number },
  height: number,
  frame: { width: number; height: number },
  label: { width: number; height: number },
): LabelPlacement {
  const x = (point.x / viewWidth) * frame.width;
  const y = (point.y / height) * frame.height;
  const gap = frame.height * 0.06;
  const left = Math.max(0, Math.min(frame.width - label.width, x - label.width / 2));
  const above = y - gap - label.height;
  return { left, top: above >= 0 ? above : y + gap };
}
