import type { Ref } from 'react';
import { ExternalLinkIcon } from '../../ui/icons/external-link-icon';
import { WalletCardsIcon } from '../../ui/icons/wallet-icons';
import { ChevronDownIcon } from '../../ui/icons/chevron-icons';
import { StationValue, StatusDot } from './station-status';
import type { StationSummary } from './summary';
import { StationName } from './StationName';
import { useFittedFontSize } from './useFittedFontSize';

export interface WidgetCapsuleProps {
  /** Four slots in order; null for a slot without a station. */
  stations: (StationSummary | null)[];
  stationCount: number;
  onOpenMainWindow: () => void;
  onExpand: () => void;
  /** The expand button's ref. */
  toggleRef?: Ref<HTMLButtonElement>;
}

const valueFontSize = 10;

// A balance too wide for its slot at full size is drawn smaller, whole, then in the longest short form its slot
// holds: the slot keeps its height, the figure sits on its bottom line.
function CapsuleSlot({ station }: { station: StationSummary }) {
  const value = useFittedFontSize<HTMLDivElement>(
    valueFontSize,
    `${station.status}${station.symbol}${station.balance}`,
    station.balance,
  );
  return (
    <div data-slot="station" className="min-w-0 px-1 py-0.5">
      <div className="flex min-w-0 items-center gap-0.5">
        <StatusDot station={station} size={4} />
        <StationName name={station.name} n={4} className="text-1 font-extrabold leading-none text-gray-500" />
      </div>
      <div ref={value.ref} className="mt-0.5 flex h-[10px] min-w-0 items-end text-3">
        <StationValue
          station={station}
          form="capsule"
          level={value.level}
          cutAfter={value.cutAfter}
          className="truncate font-black leading-none tracking-[-0.05em]"
        />
      </div>
    </div>
  );
}

const buttonClass =
  'interactive-bounce flex h-[18px] w-[18px] shrink-0 items-center justify-center rounded-[6px] text-gray-500 transition-colors duration-150 hover:bg-primary-50 hover:text-primary-600';

/** The collapsed widget: four stations at a glance. */
export function WidgetCapsule({ stations, stationCount, onOpenMainWindow, onExpand, toggleRef }: WidgetCapsuleProps) {
  return (
    <>
      {/* 8 px above the wordmark: the surface floats 4 px up out of the window and would cut it at 4 px. */}
      <div className="flex animate-fade-up items-center gap-1 px-1.5 pb-0.5 pt-2">
        <WalletCardsIcon size={11} className="shrink-0 text-primary-500" />
        <div className="min-w-0 flex-1">
          <div className="text-2 font-extrabold uppercase leading-none text-gray-500">Quorvella</div>
          <div className="mt-px text-1 font-bold leading-none text-gray-400">{stationCount} 站</div>
        </div>
        <button
          type="button"
          title="打开主面板"
          aria-label="打开主面板"
          className={buttonClass}
          onClick={onOpenMainWindow}
        >
          <ExternalLinkIcon size={10} />
        </button>
        <button
          ref={toggleRef}
          type="button"
          title="展开悬浮窗"
          aria-label="展开悬浮窗"
          className={buttonClass}
          onClick={onExpand}
        >
          <ChevronDownIcon size={10} />
        </button>
      </div>
      <div className="stagger-children grid min-h-0 flex-1 grid-cols-2 content-start gap-0.5 px-1.5 pb-1">
        {stations.map((station, index) =>
          station ? (
            <CapsuleSlot key={station.id} station={station} />
          ) : (
            <div key={`empty-${index}`} data-slot="empty" className="flex h-[18px] flex-col justify-center px-1 py-0.5">
              <span className="text-1 font-extrabold leading-none text-gray-300">待添加</span>
              <span className="mt-0.5 text-2 font-black leading-none text-gray-300">--</span>
            </div>
          ),
        )}
      </div>
    </>
  );
}
