import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createStationDraft } from '../../../src/pages/main/data/station-form';
import type { BalanceSnapshot, Station } from '../../../src/pages/main/data/types';

export function station(id: string, fields: Partial<Station> = {}): Station {
  return { ...createStationDraft(), id, name: id, baseUrl: `https://${id}.example`, stationType: 'newapi', ...fields };
}

// The record's every field, shared with the end-to-end tests' store builder (tests/e2e/lib/store.js).
const emptySnapshot = readFileSync(
  join(dirname(fileURLToPath(import.meta.url)), '../../../../tests/shared/balance-snapshot.json'),
  'utf8',
);

export function snapshot(stationId: string, fields: Partial<BalanceSnapshot> = {}): BalanceSnapshot {
  return {
    ...(JSON.parse(emptySnapshot) as BalanceSnapshot),
    stationId,
    stationName: stationId,
    currentBalance: 10,
    historicalConsumption: 1,
    requestCount: 5,
    statsCount: 5,
    fetchedAt: 1_700_000_000,
    ...fields,
  };
}
