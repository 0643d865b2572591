// How both the main page and the widget show a station's figures: the currency's symbol, the station's state and
// whole counts.
import { currencySymbols, type BalanceSnapshot, type Station } from '../generated/bridge';

/** The symbol for a currency text; blank, "¤" and nothing show as "$", unknown codes stay as they are. */
export function currencySymbol(currency: string | null | undefined): string {
  const code = currency ? currency.trim() : '';
  if (code === '' || code === '¤') return '$';
  return currencySymbols.get(code) ?? code;
}

export type StationState = 'pending' | 'ok' | 'low' | 'failed';

/** A station without a snapshot waits for its first refresh; a successful one at or under its threshold is low. */
export function stationState(
  station: Pick<Station, 'lowBalanceThreshold'>,
  snapshot: Pick<BalanceSnapshot, 'status' | 'currentBalance'> | undefined,
): StationState {
  if (!snapshot) return 'pending';
  if (snapshot.status === 'failed') return 'failed';
  if (snapshot.status === 'success') return snapshot.currentBalance <= station.lowBalanceThreshold ? 'low' : 'ok';
  return 'ok';
}

const countFormat = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** Halves go up (towards +∞), with en-US digit grouping. */
export function formatCount(value: number): string {
  return countFormat.format(Math.floor(value + 0.5));
}
