// Display rules of the main page, shared by the overview, the detail view and the review view; those the widget
// shows too live in shared/station-figures.
import { stationTypeLabels } from '../../../generated/bridge';
import { defaultStationType } from './station-kinds';
import { compactMoneyForms } from '../../../shared/compact-money';
import { isolated } from '../../../shared/outside-text';

import { fixedAmount } from '../../../shared/fixed-amount';

export { currencySymbol, formatCount } from '../../../shared/station-figures';
export { fixedAmount };

export function formatMoney(amount: number, symbol = '$'): string {
  return `${symbol}${fixedAmount(amount)}`;
}

/** A money figure and its shorter forms, for a place that may be too narrow for it; the symbol a run of its own. */
export function moneyForms(amount: number, symbol = '$'): string[] {
  const run = isolated(symbol);
  return [formatMoney(amount, run), ...compactMoneyForms(amount, run)];
}

/** The balance a snapshot knows: none for a failed refresh, whose figures are not the station's. */
export function knownSnapshot<T extends { status: string }>(snapshot: T | undefined): T | undefined {
  return snapshot && snapshot.status !== 'failed' ? snapshot : undefined;
}

export function formatFixed3(value: number): string {
  return value.toFixed(3);
}

export function formatResponseTime(ms: number): string {
  if (!Number.isFinite(ms) || ms <= 0) return '--';
  if (ms >= 1000) return `${(ms / 1000).toFixed(2)}s`;
  return `${Math.round(ms)}ms`;
}

// hourCycle h23: with hour12 false alone the engine may print "24:05".
const clockFormat = new Intl.DateTimeFormat('zh-CN', { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
const dateTimeFormat = new Intl.DateTimeFormat('zh-CN', {
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});

const notRefreshed = '未刷新';

export function formatClockTime(seconds: number | null | undefined): string {
  return seconds ? clockFormat.format(seconds * 1000) : notRefreshed;
}

export function formatDateTime(seconds: number | null | undefined): string {
  return seconds ? dateTimeFormat.format(seconds * 1000) : notRefreshed;
}

/** A kind the program does not know, or none yet, shows as NewAPI, the kind an empty stored kind stands for. */
export function stationTypeLabel(stationType: string | null | undefined): string {
  return stationTypeLabels.get(stationType ?? '') ?? stationTypeLabels.get(defaultStationType) ?? '';
}

/** Large figures shortened with K and M (one decimal); smaller ones as whole numbers. */
export function formatCompact(value: number): string {
  const size = Math.abs(value);
  if (size >= 1_000_000) return `${(value / 1_000_000).toFixed(1)}M`;
  if (size >= 1_000) return `${(value / 1_000).toFixed(1)}K`;
  return String(Math.round(value));
}
