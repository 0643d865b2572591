import type { StationSummary } from './summary';
import { WidgetOdometer } from './WidgetOdometer';
import type { ShortLevel } from './useFittedFontSize';

export type WidgetForm = 'capsule' | 'panel';

const dotClass = (station: StationSummary) =>
  station.status === 'failed'
    ? 'bg-red-500'
    : station.status === 'ok' && !station.low
      ? 'bg-emerald-500'
      : 'bg-amber-400';

/** The station's status dot. */
export function StatusDot({ station, size }: { station: StationSummary; size: 4 | 6 }) {
  const box = size === 4 ? 'h-1 w-1' : 'h-1.5 w-1.5';
  return <span data-status={station.status} className={`${box} shrink-0 rounded-full ${dotClass(station)}`} />;
}

/** The station's value: its balance while it is fine, a mark while it waits or failed. */
export function StationValue({
  station,
  form,
  className,
  level = 0,
  cutAfter = null,
}: {
  station: StationSummary;
  form: WidgetForm;
  className: string;
  level?: ShortLevel;
  cutAfter?: number | null;
}) {
  if (station.status === 'pending') {
    return <span className={`${className} text-amber-500`}>{form === 'capsule' ? '--' : '·'}</span>;
  }
  if (station.status === 'failed') {
    return (
      <span className={`${className} ${form === 'capsule' ? 'text-red-500' : 'text-red-400'}`}>
        {form === 'capsule' ? '异常' : '!'}
      </span>
    );
  }
  const colour = station.low ? 'text-amber-500' : form === 'capsule' ? 'text-gray-900' : 'text-gray-700';
  return (
    <WidgetOdometer
      value={station.balance}
      symbol={station.symbol}
      level={level}
      cutAfter={cutAfter}
      className={`${className} ${colour}`}
    />
  );
}
