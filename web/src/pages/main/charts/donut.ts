export interface DonutSlice {
  label: string;
  value: number;
  color: string;
}

export interface DrawnSlice extends DonutSlice {
  dashArray: string;
  dashOffset: number;
  share: number;
}

export interface DonutGeometry {
  radius: number;
  centre: number;
  circumference: number;
  total: number;
  slices: DrawnSlice[];
}

export const donutPalette = [
  '#3b82f6',
  '#10b981',
  '#f59e0b',
  '#ef4444',
  '#8b5cf6',
  '#ec4899',
  '#06b6d4',
  '#84cc16',
  '#f97316',
  '#6366f1',
];

// A negative or non-finite value would bend the ring backwards or blank it: it is drawn as 0.
function drawable(value: number): number {
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/** Each slice's arc as a dash pattern, shifted back by the arcs before it. */
export function donutGeometry(data: readonly DonutSlice[], size: number, strokeWidth: number): DonutGeometry {
  const values = data.map((d) => drawable(d.value));
  const total = values.reduce((sum, v) => sum + v, 0);
  const radius = (size - strokeWidth) / 2;
  const circumference = 2 * Math.PI * radius;
  let before = 0;
  const slices = data.map((d, i) => {
    const share = total > 0 ? values[i] / total : 0;
    const arc = share * circumference;
    const slice = { ...d, value: values[i], dashArray: `${arc} ${circumference}`, dashOffset: -before, share };
    before += arc;
    return slice;
  });
  return { radius, centre: size / 2, circumference, total, slices };
}

/** A share in percent with one decimal; with nothing to share, "0%". */
export function shareText(share: number, total: number): string {
  return total > 0 ? `${(share * 100).toFixed(1)}%` : '0%';
}
