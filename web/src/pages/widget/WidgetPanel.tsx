import type { Ref } from 'react';
import { ActivityIcon, WalletCardsIcon } from '../../ui/icons/wallet-icons';
import { ExternalLinkIcon } from '../../ui/icons/external-link-icon';
import { ChevronUpIcon } from '../../ui/icons/chevron-icons';
import { StationValue, StatusDot } from './station-status';
import { anyKnownTotal, formatRequests, PANEL_STATIONS, type CurrencyGroup, type StationSummary } from './summary';
import { useFittedFontSize, type ShortLevel } from './useFittedFontSize';
import { useStationRowFit } from './useStationRowFit';
import { OutsideText } from '../../ui/OutsideText';
import { StationName } from './StationName';
import { usePulse } from './usePulse';
import { WidgetOdometer } from './WidgetOdometer';

export interface WidgetPanelProps {
  currencyGroups: CurrencyGroup[];
  stationSummaries: StationSummary[];
  requests: number;
  failed: number;
  pending: number;
  low: number;
  summaryPanelHeight: number;
  stationCount: number;
  onOpenMainWindow: () => void;
  onCollapse: () => void;
  /** The collapse button's ref. */
  toggleRef?: Ref<HTMLButtonElement>;
}

const buttonClass =
  'interactive-bounce flex h-5 w-5 shrink-0 items-center justify-center rounded-lg text-gray-400 transition-colors duration-150 hover:bg-primary-50 hover:text-primary-500';

const groupLabel = (symbol: string) => (symbol === '¥' ? 'CNY' : symbol === '$' ? 'USD' : symbol);

const totalFontSize = 23;

const totalClass = 'truncate font-black leading-none tracking-[-0.06em] text-gray-950';

// A total too wide for its cell at full size is drawn smaller, whole, then in the longest short form its cell
// holds: the cell keeps its height, the figure sits on its bottom line. A total of no ok station is not known.
function TotalCell({
  label,
  value,
  symbol,
  wide,
}: {
  label: string;
  value: number | null;
  symbol: string;
  wide?: boolean;
}) {
  const figure = useFittedFontSize<HTMLDivElement>(totalFontSize, `${symbol}${value}`, value ?? 0);
  return (
    <div data-total={label} className={`min-w-0 p-1 ${wide ? 'col-span-2' : ''}`}>
      {/* For a currency other than ¥ and $ the label is its symbol, an outside text. */}
      <div className="text-1 font-extrabold uppercase leading-none tracking-[0.1em] text-gray-400">
        <OutsideText text={label} />
      </div>
      <div ref={figure.ref} className="mt-0.5 flex h-[23px] min-w-0 items-end text-11">
        {value === null ? (
          <span className={totalClass}>{symbol}--</span>
        ) : (
          <WidgetOdometer
            value={value}
            symbol={symbol}
            level={figure.level}
            cutAfter={figure.cutAfter}
            className={totalClass}
          />
        )}
      </div>
    </div>
  );
}

function StationRow({
  station,
  level,
  cutAfter,
}: {
  station: StationSummary;
  level: ShortLevel;
  cutAfter: number | null;
}) {
  return (
    <div data-row="station" data-id={station.id} className="flex min-w-0 items-center gap-0.5">
      <StatusDot station={station} size={6} />
      <StationName name={station.name} n={6} className="min-w-0 flex-1 text-3 font-bold leading-none text-gray-600" />
      <StationValue
        station={station}
        form="panel"
        level={level}
        cutAfter={cutAfter}
        className="shrink-0 text-2 font-black leading-none tracking-[-0.04em]"
      />
    </div>
  );
}

function PulsingDot({ className }: { className: string }) {
  return <span ref={usePulse<HTMLSpanElement>()} className={className} />;
}

function Counter({ dot, pulse, text, textClass }: { dot: string; pulse?: boolean; text: string; textClass: string }) {
  const dotClass = `h-1 w-1 rounded-full ${dot}`;
  return (
    <div className="flex shrink-0 items-center gap-1">
      {pulse ? <PulsingDot className={dotClass} /> : <span className={dotClass} />}
      <span className={`text-3 font-bold ${textClass}`}>{text}</span>
    </div>
  );
}

/** The expanded widget: totals by currency, six stations and the counters. */
export function WidgetPanel(props: WidgetPanelProps) {
  const { currencyGroups, stationSummaries, requests, failed, pending, low, stationCount } = props;
  const listed = stationSummaries.slice(0, PANEL_STATIONS);
  const rows = useStationRowFit<HTMLDivElement>(
    listed.map((s) => `${s.status}${s.symbol}${s.balance}${s.name}`).join('\n'),
    new Map(listed.filter((s) => s.status === 'ok').map((s) => [s.id, s.balance])),
  );
  return (
    <>
      <div className="flex animate-fade-up items-center gap-1.5 px-2.5 pb-1.5 pt-2">
        <WalletCardsIcon size={12} className="shrink-0 text-primary-500" />
        <div className="min-w-0 flex-1">
          <div className="text-3 font-extrabold uppercase leading-none text-gray-500">Quorvella</div>
          <div className="mt-0.5 text-2 font-bold leading-none text-gray-400">{stationCount} 个中转站</div>
        </div>
        <button
          type="button"
          title="打开主面板"
          aria-label="打开主面板"
          className={buttonClass}
          onClick={props.onOpenMainWindow}
        >
          <ExternalLinkIcon size={12} />
        </button>
        <button
          ref={props.toggleRef}
          type="button"
          title="收起为胶囊"
          aria-label="收起为胶囊"
          className={buttonClass}
          onClick={props.onCollapse}
        >
          <ChevronUpIcon size={12} />
        </button>
      </div>
      <div className="stagger-children grid grid-cols-2 gap-1.5 px-2.5">
        {/* Without an ok station no balance is known: one "--" in the overview's form. */}
        {!anyKnownTotal(currencyGroups) ? (
          <TotalCell label="余额" value={null} symbol="$" wide />
        ) : (
          currencyGroups
            .slice(0, 2)
            .map((group) => (
              <TotalCell
                key={group.symbol}
                label={groupLabel(group.symbol)}
                value={group.balance}
                symbol={group.symbol}
              />
            ))
        )}
      </div>
      <div className="px-2.5 pt-1.5" style={{ height: props.summaryPanelHeight + 6 }}>
        <div className="flex h-full animate-fade-up flex-col overflow-hidden">
          <div className="flex items-center justify-between px-2 py-1">
            <span className="text-2 font-extrabold uppercase tracking-[0.06em] text-gray-500">摘要</span>
            <span className="text-2 font-bold text-gray-400">{stationCount}</span>
          </div>
          <div
            ref={rows.ref}
            className="stagger-children grid min-h-0 flex-1 auto-rows-[17px] grid-cols-2 content-start gap-x-1 gap-y-0.5 overflow-hidden px-2 py-1"
          >
            {stationSummaries.length === 0 ? (
              <div className="col-span-2 row-span-full flex items-center justify-center text-3 font-bold text-gray-400">
                暂无站点
              </div>
            ) : (
              listed.map((station) => (
                <StationRow
                  key={station.id}
                  station={station}
                  level={rows.levelOf(station.id)}
                  cutAfter={rows.cutAfterOf(station.id)}
                />
              ))
            )}
          </div>
        </div>
      </div>
      <div className="flex animate-fade-up items-center gap-1.5 overflow-hidden px-2.5 py-1.5">
        <div className="flex min-w-0 items-center gap-1">
          <ActivityIcon size={10} className="shrink-0 text-gray-400" />
          <span data-counter="requests" className="truncate text-3 font-bold text-gray-500">
            {formatRequests(requests)}
          </span>
        </div>
        {failed > 0 && <Counter dot="bg-red-500" text={String(failed)} textClass="text-red-500" />}
        {low > 0 && <Counter dot="bg-amber-400" text={String(low)} textClass="text-amber-500" />}
        {pending > 0 && failed === 0 && low === 0 && (
          <Counter dot="bg-amber-400" pulse text="同步中" textClass="text-amber-500" />
        )}
      </div>
    </>
  );
}
