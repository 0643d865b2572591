import { useLayoutEffect, useMemo, useRef, useState } from 'react';
import { fixedAmount, formatDateTime } from '../data/format';
import { hoveredPlace, labelPlacement, nearestPointIndex, trendGeometry, viewWidth, type TrendPoint } from './trend';

export interface BalanceTrendChartProps {
  points: TrendPoint[];
  height?: number;
  stroke?: string;
  valueFormatter?: (value: number) => string;
}

const fixedStroke = { vectorEffect: 'non-scaling-stroke' } as const;

export function BalanceTrendChart({
  points,
  height = 84,
  stroke = '#3b82f6',
  valueFormatter = fixedAmount,
}: BalanceTrendChartProps) {
  const geometry = useMemo(() => trendGeometry(points, height), [points, height]);
  const [hovered, setHovered] = useState<number | null>(null);
  const svg = useRef<SVGSVGElement>(null);
  const bottom = height - 10;
  // The position stays when the points change; a shorter history leaves nothing hovered.
  const point = hoveredPlace(geometry, hovered);

  // The label is placed once it has its size, before it is painted.
  const frame = useRef<HTMLDivElement>(null);
  const label = useRef<HTMLDivElement>(null);
  const pointX = point?.x;
  const pointY = point?.y;
  useLayoutEffect(() => {
    const box = frame.current;
    const tip = label.current;
    if (!box || !tip || pointX === undefined || pointY === undefined) return;
    const { left, top } = labelPlacement(
      { x: pointX, y: pointY },
      height,
      { width: box.clientWidth, height: box.clientHeight },
      { width: tip.offsetWidth, height: tip.offsetHeight },
    );
    tip.style.left = `${left}px`;
    tip.style.top = `${top}px`;
  }, [pointX, pointY, height]);

  const onMove = (clientX: number) => {
    const element = svg.current;
    if (!geometry || !element) return;
    const box = element.getBoundingClientRect();
    if (box.width <= 0) return;
    setHovered(nearestPointIndex(geometry.xs, ((clientX - box.left) / box.width) * viewWidth));
  };

  // Drawn at its height in pixels across the frame's whole width: the view box stretches only sideways, and its
  // lines keep their widths (non-scaling strokes). The dots and the text stand outside it, in pixels, at the
  // places of the stretched drawing, so they keep their sizes and shapes at any width.
  const across = (x: number) => `${(x / viewWidth) * 100}%`;
  return (
    <div>
      <div ref={frame} className="relative rounded-xl bg-gray-50">
        <svg
          ref={svg}
          height={height}
          className="block w-full"
          onMouseMove={(event) => onMove(event.clientX)}
          onMouseLeave={() => setHovered(null)}
        >
          <svg viewBox={`0 0 ${viewWidth} ${height}`} preserveAspectRatio="none" width="100%" height="100%">
            <line x1={10} x2={250} y1={bottom} y2={bottom} stroke="#e5e7eb" strokeWidth={1} {...fixedStroke} />
            <line x1={10} x2={250} y1={10} y2={10} stroke="#f3f4f6" strokeWidth={1} {...fixedStroke} />
            {geometry && (
              <>
                <path d={geometry.area} fill={stroke} fillOpacity={0.08} stroke="none" />
                <path
                  d={geometry.line}
                  fill="none"
                  stroke={stroke}
                  strokeWidth={2.4}
                  strokeLinejoin="round"
                  strokeLinecap="round"
                  {...fixedStroke}
                />
              </>
            )}
          </svg>
          {point && (
            <>
              <line
                x1={across(point.x)}
                x2={across(point.x)}
                y1={10}
                y2={bottom}
                stroke="#d1d5db"
                strokeWidth={1}
                strokeDasharray="2 2"
              />
              <circle cx={across(point.x)} cy={point.y} r={6.2} fill={stroke} fillOpacity={0.18} />
              <circle cx={across(point.x)} cy={point.y} r={3.6} fill={stroke} />
            </>
          )}
          {!geometry && (
            <text x="50%" y={height / 2} textAnchor="middle" dominantBaseline="middle" fontSize={11} fill="#9ca3af">
              暂无趋势数据
            </text>
          )}
        </svg>
        {point && (
          <div
            ref={label}
            className="pointer-events-none absolute left-0 top-0 whitespace-nowrap rounded-lg bg-white px-2 py-1 text-3 shadow"
          >
            <div className="font-bold text-gray-900">{valueFormatter(point.balance)}</div>
            <div className="text-gray-400">{formatDateTime(point.fetchedAt)}</div>
          </div>
        )}
      </div>
      {geometry && (
        <div className="mt-1 flex justify-between text-3 text-gray-400">
          <span>{valueFormatter(geometry.min)}</span>
          <span>{valueFormatter(geometry.max)}</span>
        </div>
      )}
    </div>
  );
}
