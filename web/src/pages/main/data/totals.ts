import { currencySymbol } from './format';
import type { StationState } from '../../../shared/station-figures';
import type { BalanceSnapshot, SnapshotMap, Station } from './types';

export interface OverviewTotals {
  requests: number;
  // Maps keep their symbols in the order first met while walking the station list.
  currencyBalances: Map<string, number>;
  historicalConsumptions: Map<string, number>;
}

function add(map: Map<string, number>, key: string, amount: number) {
  map.set(key, (map.get(key) ?? 0) + amount);
}

/** Sums of the stations' latest snapshots; stations without one and failed ones add nothing. */
export function computeTotals(stations: readonly Station[], snapshots: SnapshotMap): OverviewTotals {
  const totals: OverviewTotals = { requests: 0, currencyBalances: new Map(), historicalConsumptions: new Map() };
  for (const station of stations) {
    const snapshot: BalanceSnapshot | undefined = snapshots.get(station.id);
    if (!snapshot || snapshot.status === 'failed') continue;
    const symbol = currencySymbol(snapshot.currency);
    totals.requests += snapshot.requestCount;
    add(totals.currencyBalances, symbol, snapshot.currentBalance);
    add(totals.historicalConsumptions, symbol, snapshot.historicalConsumption);
  }
  return totals;
}

export { stationState, type StationState } from '../../../shared/station-figures';

export const stateText: Record<StationState, string> = {
  pending: '待刷新',
  ok: '正常',
  low: '正常',
  failed: '异常',
};
