import {
  memo,
  type KeyboardEvent as ReactKeyboardEvent,
  type PointerEvent as ReactPointerEvent,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import {
  currencySymbol,
  formatClockTime,
  formatCount,
  knownSnapshot,
  moneyForms,
  stationTypeLabel,
} from '../data/format';
import { stateText, stationState, type StationState } from '../data/totals';
import type { BalanceSnapshot, Station } from '../data/types';
import { CrossIcon } from '../../../ui/icons/alert-icons';
import { GripIcon } from '../../../ui/icons/panel-icons';
import { FittedText } from './FittedText';
import { RefreshIcon } from '../../../ui/icons/refresh-icons';
import { OutsideMessage, OutsideText, tooltipWhenCut } from '../../../ui/OutsideText';
import { oneLine } from '../../../shared/outside-text';

const dotColour: Record<StationState, string> = {
  pending: 'bg-emerald-500',
  ok: 'bg-emerald-500',
  low: 'bg-amber-500',
  failed: 'bg-red-500',
};

// The drag preview takes the same tint.
const cardTint: Record<StationState, string> = {
  pending: 'border-gray-200 bg-white',
  ok: 'border-gray-200 bg-white',
  low: 'border-amber-300 bg-amber-50',
  failed: 'border-red-300 bg-red-50',
};

// A card is half the list wide: about 145 px at the window's 340 px minimum. Its figures stack and take the smaller
// type below 380 px, so a balance of 9,999,999.99 stays whole.
export const figureType = 'text-6 min-[380px]:text-8';

// The figure in its forms, longest first (see FittedText).
function Figure({ label, forms }: { label: string; forms: readonly string[] }) {
  return (
    <div className="min-w-0 rounded-xl bg-white/70 px-2 py-1.5 ring-1 ring-gray-100">
      <div className="text-4 text-gray-400">{label}</div>
      <FittedText forms={forms} className={`truncate font-bold text-gray-900 ${figureType}`} />
    </div>
  );
}

/**
 * What a card and its drag preview both show: the corner (kind badge and a control) over the state and name, the
 * second line, the failure and the figures. The name has the card's whole width, on up to two lines.
 */
export function StationCardBody({
  station,
  snapshot,
  corner,
}: {
  station: Station;
  snapshot: BalanceSnapshot | undefined;
  corner: ReactNode;
}) {
  const state = stationState(station, snapshot);
  const who = snapshot?.username || stationTypeLabel(station.stationType);
  // A failed refresh leaves the balance and the count unknown, not zero.
  const known = knownSnapshot(snapshot);
  return (
    <>
      <div className="-mr-1 -mt-1 flex justify-end">{corner}</div>
      <div className="mt-0.5 flex min-w-0 items-start gap-1.5">
        <span className={`mt-[7px] h-2 w-2 shrink-0 rounded-full ${dotColour[state]}`} />
        <span
          onPointerEnter={tooltipWhenCut(station.name)}
          className="line-clamp-2 min-w-0 text-7 font-bold leading-5 text-gray-900 [overflow-wrap:anywhere] min-[380px]:text-8"
        >
          <OutsideText text={station.name} />
        </span>
      </div>
      <div className="mt-1 flex min-w-0 items-center gap-1 whitespace-nowrap text-4 text-gray-400">
        <span className="truncate" title={oneLine(who)}>
          <OutsideText text={who} />
        </span>
        <span>|</span>
        <span>{stateText[state]}</span>
        <span>|</span>
        <span>{formatClockTime(snapshot?.fetchedAt)}</span>
      </div>
      {/* Three lines of the failure at most: a provider's long answer would make the card a column of its own; the
          detail view shows it whole. */}
      {state === 'failed' && (
        <div className="mt-2 rounded-lg border border-red-200 bg-red-100/60 px-2 py-1 text-4 text-red-600">
          <div className="line-clamp-3 [overflow-wrap:anywhere]">
            <OutsideMessage text={snapshot?.errorMessage ?? ''} />
          </div>
        </div>
      )}
      <div className="mt-2 grid grid-cols-1 gap-1.5">
        <Figure
          label="余额"
          forms={known ? moneyForms(known.currentBalance, currencySymbol(known.currency)) : ['--']}
        />
        <Figure label="请求" forms={[known ? formatCount(known.requestCount) : '--']} />
      </div>
    </>
  );
}

function KindBadge({ station }: { station: Station }) {
  return (
    <span className="rounded-full bg-gray-100 px-2 py-0.5 text-3 font-semibold text-gray-500">
      {stationTypeLabel(station.stationType)}
    </span>
  );
}

export interface StationCardProps {
  station: Station;
  snapshot: BalanceSnapshot | undefined;
  loading: boolean;
  isDragging: boolean;
  isDropTarget: boolean;
  // Bound by station id, so one set of handlers serves every card and an unchanged card is not drawn again.
  onOpen: (stationId: string) => void;
  onRefresh: (stationId: string) => void;
  onCardPointerDown: (stationId: string, event: ReactPointerEvent<HTMLElement>) => void;
  onDragCancel: () => void;
  /** A key pressed on the card's focus stop (Alt with an arrow moves the card). */
  onCardKeyDown: (stationId: string, event: ReactKeyboardEvent<HTMLElement>) => void;
}

/** Marks a card's focus stop. */
export const cardFocusStop = 'data-card-focus';

export const StationCard = memo(function StationCard(props: StationCardProps) {
  const { station, snapshot, isDragging, isDropTarget } = props;
  const state = stationState(station, snapshot);
  const tint = isDropTarget ? 'border-primary-400 bg-primary-50 ring-2 ring-primary-500/10' : cardTint[state];
  // Off screen a card's body is neither laid out nor painted (about 194 px high), so a long list costs about what its
  // visible part costs. The body, not the card, is contained: the card's hover strip lies outside it. No remembered
  // size ("auto"): the engine keeps it with a resize observer of its own that runs into the observers' loop limit.
  return (
    <article
      data-station-id={station.id}
      onPointerDown={(event) => props.onCardPointerDown(station.id, event)}
      onClick={() => props.onOpen(station.id)}
      style={{ touchAction: isDragging ? 'none' : 'pan-y' }}
      className={`animate-fade-up card-hover-lift relative cursor-grab rounded-2xl border p-3 ${tint} ${
        // The pressed card is under the pointer: its drawn-back scale must win over the hover lift.
        isDragging ? '!scale-[0.99] opacity-60' : ''
      }`}
    >
      {/* The card's focus stop, first in it and laid over it, before its refresh button. A button of its own beside
          the card's controls, not the card as one: a button holding a button is no button. The pointer goes through
          it to the card, which opens on the click the keyboard's Enter or Space gives the button. */}
      <button
        type="button"
        aria-label={oneLine(station.name || station.baseUrl)}
        {...{ [cardFocusStop]: '' }}
        onKeyDown={(event) => props.onCardKeyDown(station.id, event)}
        className="pointer-events-none absolute inset-0 rounded-2xl"
      />
      <div className="[content-visibility:auto] [contain-intrinsic-size:194px]">
        <StationCardBody
          station={station}
          snapshot={snapshot}
          corner={
            <div className="flex items-center gap-1">
              <KindBadge station={station} />
              <button
                type="button"
                aria-label="刷新"
                title="刷新"
                onClick={(event) => {
                  event.stopPropagation();
                  props.onRefresh(station.id);
                }}
                className="interactive-bounce flex h-6 w-6 items-center justify-center rounded-lg text-gray-400 hover:bg-gray-100"
              >
                <RefreshIcon size={14} className={props.loading ? 'animate-spin-slow' : ''} />
              </button>
            </div>
          }
        />
      </div>
      {isDragging && (
        <button
          type="button"
          aria-label="取消拖动"
          title="取消拖动"
          onClick={(event) => {
            event.stopPropagation();
            props.onDragCancel();
          }}
          className="absolute bottom-2 right-2 flex h-6 w-6 items-center justify-center rounded-full bg-white text-gray-500 shadow"
        >
          <CrossIcon size={12} />
        </button>
      )}
    </article>
  );
});

/**
 * The card that follows the pointer while a drag runs, centred on it; it lets the pointer through to the cards
 * beneath. Drawn into the body: inside the views' animated containers its fixed layer would be placed and clipped by
 * them rather than by the window.
 */
export function DragPreview({
  station,
  snapshot,
  width,
  x,
  y,
}: {
  station: Station;
  snapshot: BalanceSnapshot | undefined;
  width: number;
  x: number;
  y: number;
}) {
  const state = stationState(station, snapshot);
  return createPortal(
    <div className="pointer-events-none fixed inset-0 z-50" aria-hidden="true">
      <div
        style={{ left: x, top: y, width, transform: 'translate(-50%, -50%) rotate(2deg) scale(1.035)' }}
        className="absolute"
      >
        <div
          style={{ animation: 'float-soft 3.6s ease-in-out infinite' }}
          className={`relative rounded-2xl border p-3 shadow-2xl ${cardTint[state]}`}
        >
          <StationCardBody
            station={station}
            snapshot={snapshot}
            corner={
              <div className="flex flex-col items-end gap-1">
                <GripIcon size={14} className="text-gray-400" />
                <KindBadge station={station} />
              </div>
            }
          />
        </div>
      </div>
    </div>,
    document.body,
  );
}
