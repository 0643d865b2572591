import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from 'react';
import { matchesKeyword } from '../data/drag';
import { landingCard, type Landing } from '../data/landing';
import { moveStep, moveTarget, reorderedStations } from '../data/reorder';
import { fixedAmount, formatCount, formatMoney, stationTypeLabel } from '../data/format';
import { compactMoneyForms } from '../../../shared/compact-money';
import { FigureListScope, FittedText } from '../components/FittedText';
import { isolated, oneLine } from '../../../shared/outside-text';
import { OutsideText } from '../../../ui/OutsideText';
import type { OverviewTotals } from '../data/totals';
import type { SnapshotMap, Station } from '../data/types';
import { cardFocusStop, DragPreview, figureType, StationCard } from '../components/StationCard';
import { CrossIcon } from '../../../ui/icons/alert-icons';
import { PlusIcon, SearchIcon } from '../../../ui/icons/panel-icons';
import { RefreshIcon } from '../../../ui/icons/refresh-icons';
import { WalletCardsIcon } from '../../../ui/icons/wallet-icons';
import { useCardDrag } from '../hooks/useCardDrag';
import { useProgressiveCount } from '../hooks/useProgressiveCount';

export interface OverviewProps {
  stations: Station[];
  snapshots: SnapshotMap;
  totals: OverviewTotals;
  loading: boolean;
  initialLoaded: boolean;
  onAdd: () => void;
  onOpen: (id: string) => void;
  onReorder: (draggedId: string, targetId: string) => Promise<unknown>;
  onRefresh: (id: string) => void;
  /** Where the focus goes once the overview is shown: a card (or the add tile when no card is left). */
  landing?: Extract<Landing, { on: 'card' }> | null;
}

const searchFrom = 9;
const scrollFallbackFrom = 7;
// A long list is first drawn a screenful at a time: the first cards fill the window's height (two columns of
// cards at least 100 px apart), the rest follow after each painted frame.
const cardPitchPx = 100;
const cardsPerFrame = 48;
const firstCards = () => 2 * Math.max(4, Math.ceil(window.innerHeight / cardPitchPx));

// Scrolls the list just enough to show the card whole, with the room above it that a lifted card takes. Measured by
// the card's laid-out place (the list is its offset parent), not its drawn one: an entering card is still shifted by
// its animation.
function revealCard(list: HTMLElement, card: HTMLElement) {
  const room = parseFloat(getComputedStyle(list).paddingTop) || 0;
  const top = card.offsetTop - room;
  const bottom = card.offsetTop + card.offsetHeight;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
}

// A card's focus stop, brought into the list's view.
function focusCard(list: HTMLElement | null, stationId: string) {
  const card = [...(list?.querySelectorAll<HTMLElement>('[data-station-id]') ?? [])].find(
    (element) => element.getAttribute('data-station-id') === stationId,
  );
  const stop = card?.querySelector<HTMLElement>(`[${cardFocusStop}]`);
  if (!list || !card || !stop) return;
  if (document.activeElement !== stop) stop.focus({ preventScroll: true });
  revealCard(list, card);
}

function AmountLines({ amounts }: { amounts: Map<string, number> }) {
  const lines = amounts.size === 0 ? [['$', null] as const] : [...amounts.entries()];
  return (
    <>
      {lines.map(([symbol, total]) => (
        <div key={symbol} className={`flex min-w-0 items-baseline font-bold leading-5 text-gray-900 ${figureType}`}>
          <span className="mr-0.5 shrink-0 text-3">
            <OutsideText text={symbol} />
          </span>
          <FittedText
            forms={total === null ? ['--'] : [fixedAmount(total), ...compactMoneyForms(total, '')]}
            full={total === null ? undefined : formatMoney(total, isolated(symbol))}
            className="min-w-0 truncate"
          />
        </div>
      ))}
    </>
  );
}

function Tile({ label, className = '', children }: { label: string; className?: string; children: React.ReactNode }) {
  return (
    <div
      className={`animate-pop-in card-hover-lift min-w-0 rounded-2xl border border-gray-100 bg-white px-2 py-2 ${className}`}
    >
      <div className="whitespace-nowrap text-4 text-gray-400">{label}</div>
      {children}
    </div>
  );
}

export function Overview(props: OverviewProps) {
  const { stations, snapshots, totals, onReorder } = props;
  const [keyword, setKeyword] = useState('');
  const showSearch = stations.length >= searchFrom;
  useEffect(() => {
    if (!showSearch) setKeyword('');
  }, [showSearch]);

  const needle = keyword.trim().toLowerCase();
  const shown = useMemo(
    () =>
      stations.filter((s) =>
        matchesKeyword(
          [s.name, s.baseUrl, snapshots.get(s.id)?.username ?? '', stationTypeLabel(s.stationType)],
          needle,
        ),
      ),
    [stations, snapshots, needle],
  );
  const drawn = useProgressiveCount(shown.length, firstCards, cardsPerFrame);

  const { drag, onCardPointerDown, cancelDrag, clickOpens } = useCardDrag(onReorder);

  // The list scrolls only while its content is taller than the list itself: measured when the list changes size and
  // when the cards change. The cards themselves are not observed: their bodies are laid out only as they come into
  // view, which inside the observers' round would run into its loop limit.
  const list = useRef<HTMLDivElement>(null);
  const [scrolls, setScrolls] = useState(false);
  useLayoutEffect(() => {
    const element = list.current;
    if (!element) return;
    if (typeof ResizeObserver === 'undefined') {
      setScrolls(stations.length >= scrollFallbackFrom);
      return;
    }
    const measure = () => setScrolls(element.scrollHeight > element.clientHeight + 1);
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    measure();
    return () => observer.disconnect();
  }, [stations, snapshots, needle, drawn]);

  const draggedStation = drag === null ? undefined : stations.find((s) => s.id === drag.stationId);

  // The cards' handlers stay the same from one drawing to the next; they reach the newest actions through a ref.
  const actions = useRef(props);
  actions.current = props;
  const openCard = useCallback(
    (stationId: string) => {
      if (clickOpens()) actions.current.onOpen(stationId);
    },
    [clickOpens],
  );
  const refreshCard = useCallback((stationId: string) => actions.current.onRefresh(stationId), []);

  // Alt with an arrow on a focused card moves it, as a drop on its neighbour would; the focus stays on it (drawn
  // at its new place, the card may have lost it) and the new place is announced.
  const shownIds = useRef<string[]>([]);
  shownIds.current = shown.map((s) => s.id);
  // Numbered, so a move whose words repeat the last one's is drawn as a new text and heard again.
  const [moveNote, setMoveNote] = useState({ text: '', count: 0 });
  const moved = useRef<string | null>(null);
  const moveCard = useCallback((stationId: string, event: ReactKeyboardEvent<HTMLElement>) => {
    const step = moveStep(event);
    if (step === null) return;
    event.preventDefault();
    const target = moveTarget(shownIds.current, stationId, step);
    const next = target === null ? null : reorderedStations(actions.current.stations, stationId, target);
    if (target === null || next === null) return;
    moved.current = stationId;
    const place = next.findIndex((s) => s.id === stationId);
    const name = oneLine(next[place].name || next[place].baseUrl);
    setMoveNote((note) => ({ text: `${name} 已移到第 ${place + 1} 位`, count: note.count + 1 }));
    actions.current
      .onReorder(stationId, target)
      .catch((error: unknown) => console.error('[Overview] onReorder failed', error));
  }, []);
  useLayoutEffect(() => {
    if (moved.current === null) return;
    const active = document.activeElement;
    if (active === null || active === document.body || active.hasAttribute(cardFocusStop))
      focusCard(list.current, moved.current);
  }, [stations]);

  // The focus on arriving: the card asked for once it is drawn, or the add tile when no card is left.
  const landing = useRef(props.landing ?? null);
  const addTile = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    const wanted = landing.current;
    if (wanted === null || !props.initialLoaded) return;
    const id = landingCard(
      stations.map((s) => s.id),
      wanted.id,
      wanted.index,
    );
    if (id === null) addTile.current?.focus();
    else if (shown.findIndex((s) => s.id === id) < drawn) focusCard(list.current, id);
    else return;
    landing.current = null;
  }, [stations, shown, drawn, props.initialLoaded]);

  return (
    <div className="flex h-full flex-col gap-3 px-5 pb-5">
      {/* Five tiles in their order on two rows: the station count beside the two money tiles, which get the width
          a total of 99,999,999.99 needs at the window's minimum width; the requests and the add tile beneath. */}
      <div className="stagger-children grid grid-cols-[auto_minmax(0,1fr)_minmax(0,1fr)] gap-1 min-[380px]:gap-1.5">
        <Tile label="站点">
          <div className="text-8 font-bold leading-5 text-gray-900">{stations.length}</div>
        </Tile>
        <FigureListScope>
          <Tile label="余额">
            <AmountLines amounts={totals.currencyBalances} />
          </Tile>
          <Tile label="历史消耗">
            <AmountLines amounts={totals.historicalConsumptions} />
          </Tile>
        </FigureListScope>
        <Tile label="请求" className="col-span-2">
          <div className="truncate text-8 font-bold leading-5 text-gray-900">{formatCount(totals.requests)}</div>
        </Tile>
        <button
          ref={addTile}
          type="button"
          onClick={props.onAdd}
          className="animate-pop-in flex min-w-0 items-center justify-center gap-1 whitespace-nowrap rounded-2xl border border-dashed border-primary-200 bg-primary-50 text-5 font-semibold text-primary-500 transition hover:scale-[1.02] hover:shadow-lg"
        >
          <PlusIcon size={14} />
          添加中转站
        </button>
      </div>

      {showSearch && (
        <div className="flex items-center gap-2 rounded-xl border border-gray-200 bg-white px-3 py-2">
          <SearchIcon size={14} className="text-gray-400" />
          <input
            type="text"
            value={keyword}
            onChange={(event) => setKeyword(event.target.value)}
            placeholder="搜索站点名、地址、用户名或类型"
            className="min-w-0 flex-1 bg-transparent text-6 outline-none"
          />
          {keyword !== '' && (
            <button
              type="button"
              aria-label="清空搜索"
              onClick={() => setKeyword('')}
              className="text-gray-400 hover:text-gray-600"
            >
              <CrossIcon size={12} />
            </button>
          )}
        </div>
      )}

      <div aria-live="polite" className="sr-only">
        <span key={moveNote.count}>{moveNote.text}</span>
      </div>
      {/* Two columns up to the window's default width of 390 px; a wider window gets more columns, each at least as
          wide as a card is there (171 px), rather than two wide ones. Each card keeps its own height: a failed card's
          long error does not stretch its neighbour. The list never scrolls sideways: a lifted card's scale reaches
          past its right edge. A few pixels of padding, taken back by the margins, hold a lifted card of the top row
          and of either column whole inside the list's clip. */}
      <div
        ref={list}
        // A move's focus is kept only until the focus goes elsewhere in the list.
        onFocus={(event) => {
          const card = event.target.closest('[data-station-id]');
          if (!event.target.hasAttribute(cardFocusStop) || card?.getAttribute('data-station-id') !== moved.current)
            moved.current = null;
        }}
        className={`scrollbar-hide relative -mx-1 -mt-1.5 grid min-h-0 flex-1 auto-rows-max grid-cols-2 content-start min-[391px]:grid-cols-[repeat(auto-fill,minmax(171px,1fr))] items-start gap-2 px-1 pt-1.5 ${
          scrolls ? 'overflow-y-auto overflow-x-hidden' : 'overflow-hidden overscroll-none'
        }`}
      >
        <FigureListScope>
          {shown.slice(0, drawn).map((station) => (
            <StationCard
              key={station.id}
              station={station}
              snapshot={snapshots.get(station.id)}
              loading={props.loading}
              isDragging={drag?.stationId === station.id}
              isDropTarget={drag !== null && drag.targetId === station.id && drag.stationId !== station.id}
              onOpen={openCard}
              onRefresh={refreshCard}
              onCardPointerDown={onCardPointerDown}
              onDragCancel={cancelDrag}
              onCardKeyDown={moveCard}
            />
          ))}
        </FigureListScope>
        {shown.length === 0 && stations.length === 0 && !props.initialLoaded && (
          <div
            aria-busy="true"
            aria-live="polite"
            className="col-span-full flex flex-col items-center gap-2 py-12 text-6 text-gray-400"
          >
            <RefreshIcon size={20} className="animate-spin-slow" />
            正在加载站点…
          </div>
        )}
        {stations.length === 0 && props.initialLoaded && (
          <div className="col-span-full flex flex-col items-center gap-2 rounded-2xl border border-dashed border-gray-200 py-10 text-center">
            <WalletCardsIcon size={28} className="text-gray-300" />
            <div className="text-8 font-bold text-gray-800">还没有监控站点</div>
            <p className="max-w-xs text-5 text-gray-400">
              添加中转站后，这里只显示余额、请求和状态摘要，点击卡片再看详情。
            </p>
            <button
              type="button"
              onClick={props.onAdd}
              className="interactive-bounce mt-1 rounded-xl bg-primary-500 px-4 py-1.5 text-6 font-semibold text-white"
            >
              立即添加
            </button>
          </div>
        )}
        {stations.length > 0 && shown.length === 0 && (
          <div className="col-span-full flex flex-col items-center gap-1 py-10 text-6 text-gray-400">
            <SearchIcon size={20} />
            <div className="font-semibold text-gray-600">未找到匹配站点</div>
            <div>当前关键字：{keyword.trim()}</div>
          </div>
        )}
      </div>

      {drag && draggedStation && (
        <DragPreview
          station={draggedStation}
          snapshot={snapshots.get(draggedStation.id)}
          width={drag.width}
          x={drag.x}
          y={drag.y}
        />
      )}
    </div>
  );
}
