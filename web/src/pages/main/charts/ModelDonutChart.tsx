import { useMemo, useState } from 'react';
import { formatCompact } from '../data/format';
import { FittedText } from '../components/FittedText';
import { donutGeometry, shareText, type DonutSlice } from './donut';
import { isolated } from '../../../shared/outside-text';
import { OutsideText, tooltipWhenCut } from '../../../ui/OutsideText';

export interface ModelDonutChartProps {
  data: DonutSlice[];
  size?: number;
  strokeWidth?: number;
  valueFormatter?: (value: number) => string;
  totalFormatter?: (value: number) => string;
  /** The centre's figure in its forms, longest first (see FittedText); the formatter's text alone by default. */
  figureForms?: (value: number) => readonly string[];
}

const legendRows = 5;

export function ModelDonutChart({
  data,
  size = 120,
  strokeWidth = 15,
  valueFormatter = formatCompact,
  totalFormatter = formatCompact,
  figureForms,
}: ModelDonutChartProps) {
  const geometry = useMemo(() => donutGeometry(data, size, strokeWidth), [data, size, strokeWidth]);
  const [hovered, setHovered] = useState<string | null>(null);
  const { radius, centre, total, slices } = geometry;
  const active = hovered === null ? undefined : slices.find((s) => s.label === hovered);
  const enter = (label: string) => setHovered(label);
  // The centre's figure stays inside the hole: as wide as the hole is at the figure's line, just below the middle.
  const figureWidth = (size - 2 * strokeWidth) * 0.9;
  const figure = (value: number, format: (value: number) => string) => (
    <FittedText
      forms={figureForms ? figureForms(value) : [format(value)]}
      className="truncate text-5 font-bold text-gray-900"
    />
  );
  const leave = (label: string) => setHovered((current) => (current === label ? null : current));

  return (
    <div className="flex items-center gap-3">
      <div className="relative shrink-0" style={{ width: size, height: size }}>
        <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} style={{ transform: 'rotate(-90deg)' }}>
          {total === 0 ? (
            <circle cx={centre} cy={centre} r={radius} fill="none" stroke="#f3f4f6" strokeWidth={strokeWidth} />
          ) : (
            slices.map((slice, i) => (
              <circle
                key={i}
                cx={centre}
                cy={centre}
                r={radius}
                fill="none"
                stroke={slice.color}
                strokeWidth={strokeWidth}
                strokeDasharray={slice.dashArray}
                strokeDashoffset={slice.dashOffset}
                style={{ opacity: active && active !== slice ? 0.4 : 1, transition: 'opacity 200ms' }}
                onMouseEnter={() => enter(slice.label)}
                onMouseLeave={() => leave(slice.label)}
              >
                <title>{`${isolated(slice.label)} · ${valueFormatter(slice.value)} · ${(slice.share * 100).toFixed(1)}%`}</title>
              </circle>
            ))
          )}
        </svg>
        <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center text-center">
          {active ? (
            <>
              <div className="truncate text-3 text-gray-500" style={{ maxWidth: size * 0.92 }}>
                <OutsideText text={active.label} />
              </div>
              <div style={{ width: figureWidth }}>{figure(active.value, valueFormatter)}</div>
              <div className="text-3 text-gray-400">{(active.share * 100).toFixed(1)}%</div>
            </>
          ) : (
            <>
              <div className="text-3 text-gray-400">总计</div>
              <div style={{ width: figureWidth }}>{figure(total, totalFormatter)}</div>
            </>
          )}
        </div>
      </div>
      <div className="min-w-0 flex-1 space-y-1">
        {slices.slice(0, legendRows).map((slice, i) => (
          <div
            key={i}
            className="flex items-center gap-1.5 text-4"
            style={{ opacity: active && active !== slice ? 0.4 : 1, transition: 'opacity 200ms' }}
            onMouseEnter={() => enter(slice.label)}
            onMouseLeave={() => leave(slice.label)}
          >
            <span className="h-2 w-2 shrink-0 rounded-full" style={{ backgroundColor: slice.color }} />
            <span className="min-w-0 flex-1 truncate text-gray-600" onPointerEnter={tooltipWhenCut(slice.label)}>
              <OutsideText text={slice.label} />
            </span>
            <span className="text-gray-400">{shareText(slice.share, total)}</span>
          </div>
        ))}
        {slices.length > legendRows && (
          <div className="text-4 text-gray-400">等其他 {slices.length - legendRows} 个模型...</div>
        )}
      </div>
    </div>
  );
}
