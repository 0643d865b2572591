import { createStationDraft } from '../../../src/pages/main/data/station-form';
import type { BalanceSnapshot, Station } from '../../../src/pages/main/data/types';

export function station(id: string, fields: Partial<Station> = {}): Station {
  return { ...createStationDraft(), id, name: id, baseUrl: `https://${id}.example`, stationType: 'newapi', ...fields };
}

export function snapshot(stationId: string, fields: Partial<BalanceSnapshot> = {}): BalanceSnapshot {
  return {
    stationId,
    stationName: stationId,
    username: '',
    currentBalance: 10,
    historicalConsumption: 1,
    requestCount: 5,
    statsCount: 5,
    totalQuota: 0,
    totalTokens: 0,
    averageRpm: 0,
    averageTpm: 0,
    todayRequestCount: 0,
    todayTokens: 0,
    todayInputTokens: 0,
    todayOutputTokens: 0,
    todayActualCost: 0,
    todayCost: 0,
    averageResponseMs: 0,
    quotaPerUnit: 500000,
    currency: 'USD',
    models: [],
    fetchedAt: 1_700_000_000,
    status: 'success',
    errorMessage: null,
    apiStationName: null,
    ...fields,
  };
}
