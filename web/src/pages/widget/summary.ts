// The widget's figures: balances summed by currency, each station's state, and the window sizes they need.
import type { AppSettings, BalanceSnapshot, Station } from '../../generated/bridge';
import { currencySymbol, formatCount, stationState } from '../../shared/station-figures';

export type WidgetStation = Pick<Station, 'id' | 'name' | 'lowBalanceThreshold'>;
export type WidgetSnapshot = Pick<
  BalanceSnapshot,
  'stationId' | 'status' | 'currency' | 'currentBalance' | 'requestCount'
>;
export type WidgetSettings = Pick<AppSettings, 'opacity' | 'widgetAutoHideEnabled'>;

/** The part of `AppData` the widget reads. */
export interface WidgetAppData {
  stations: WidgetStation[];
  snapshots: WidgetSnapshot[];
  settings: WidgetSettings;
}

export type StationState = 'ok' | 'failed' | 'pending';

export interface StationSummary {
  id: string;
  name: string;
  balance: number;
  symbol: string;
  status: StationState;
  low: boolean;
}

export interface CurrencyGroup {
  symbol: string;
  /** The sum over the group's ok stations; null when it has none, since then its total is not known. */
  balance: number | null;
}

export interface WidgetSummary {
  stationSummaries: StationSummary[];
  currencyGroups: CurrencyGroup[];
  requests: number;
  failed: number;
  pending: number;
  low: number;
}

export const CAPSULE_SLOTS = 4;
export const PANEL_STATIONS = 6;
export const COLLAPSED_SIZE = { width: 148, height: 88 } as const;
export const EXPANDED_WIDTH = 210;
const EXPANDED_BASE_HEIGHT = 158;
const GRID_ROW_HEIGHT = 17;
const GRID_ROW_GAP = 2;
const SUMMARY_PANEL_EXTRA = 31;

// A map: the symbol can be any text a station sent.
const symbolRanks: ReadonlyMap<string, number> = new Map([
  ['¥', 0],
  ['$', 1],
  ['€', 2],
]);

export function symbolRank(symbol: string): number {
  return symbolRanks.get(symbol) ?? 9;
}

/** A name cut to its first n characters and "..", counting characters, so no emoji is split. */
export function shortName(name: string, n: number): string {
  const characters = Array.from(name);
  return characters.length <= n ? name : `${characters.slice(0, n).join('')}..`;
}

export function summarize(data: WidgetAppData | null): WidgetSummary {
  const summary: WidgetSummary = {
    stationSummaries: [],
    currencyGroups: [],
    requests: 0,
    failed: 0,
    pending: 0,
    low: 0,
  };
  if (data === null) return summary;
  const latest = new Map<string, WidgetSnapshot>();
  // When a station has several snapshots, the last one counts.
  for (const snapshot of data.snapshots) latest.set(snapshot.stationId, snapshot);
  const groups = new Map<string, number | null>();
  for (const station of data.stations) {
    const snapshot = latest.get(station.id);
    const state = stationState(station, snapshot);
    const status: StationState = state === 'low' ? 'ok' : state;
    const balance = status === 'ok' ? snapshot!.currentBalance : 0;
    const symbol = currencySymbol(snapshot?.currency);
    const low = state === 'low';
    summary.stationSummaries.push({ id: station.id, name: station.name, balance, symbol, status, low });
    const sum = groups.get(symbol) ?? null;
    groups.set(symbol, status === 'ok' ? (sum ?? 0) + balance : sum);
    if (status === 'ok') summary.requests += snapshot!.requestCount;
    if (status === 'failed') summary.failed++;
    if (status === 'pending') summary.pending++;
    if (low) summary.low++;
  }
  summary.currencyGroups = [...groups]
    .map(([symbol, balance]) => ({ symbol, balance }))
    .sort((a, b) => symbolRank(a.symbol) - symbolRank(b.symbol) || a.symbol.localeCompare(b.symbol));
  return summary;
}

/** Height of the panel's station grid: two stations a row, at most three rows, at least one. */
/** Whether any total is known: without an ok station the widget shows the balance as unknown. */
export function anyKnownTotal(groups: readonly CurrencyGroup[]): boolean {
  return groups.some((group) => group.balance !== null);
}

export function summaryGridHeight(stationCount: number): number {
  const rows = Math.max(1, Math.ceil(Math.min(stationCount, PANEL_STATIONS) / 2));
  return rows * GRID_ROW_HEIGHT + (rows - 1) * GRID_ROW_GAP;
}

export function summaryPanelHeight(stationCount: number): number {
  return summaryGridHeight(stationCount) + SUMMARY_PANEL_EXTRA;
}

export function expandedWindowHeight(stationCount: number): number {
  return EXPANDED_BASE_HEIGHT + summaryGridHeight(stationCount);
}

export function widgetWindowSize(expanded: boolean, stationCount: number): { width: number; height: number } {
  return expanded ? { width: EXPANDED_WIDTH, height: expandedWindowHeight(stationCount) } : { ...COLLAPSED_SIZE };
}

/** The surface's white at the page's opacity, held to 0 to 1. */
export function surfaceBackground(opacity: number): string {
  const alpha = Number.isFinite(opacity) ? Math.min(1, Math.max(0, opacity)) : 1;
  return `rgba(255,255,255,${alpha})`;
}

/** A request total in whole numbers with en-US digit grouping. */
export const formatRequests = formatCount;
