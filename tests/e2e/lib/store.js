// Builders of a user's store file (AppData) for the end-to-end tests: the program reads plain credentials
// and enciphers them at its next save.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const now = () => Math.floor(Date.now() / 1000);

// The program's defaults (written from its tables), except start at login: off, so that a program under test
// writes no autostart entry at its start unless a test turns the setting on.
export const defaultSettings = {
  ...JSON.parse(readFileSync(join(import.meta.dirname, '../../../web/src/generated/settings-defaults.json'), 'utf8')),
  autoLaunchEnabled: false,
};

export function station(id, fields = {}) {
  return {
    id,
    name: `站点${id}`,
    baseUrl: 'http://127.0.0.1:9',
    cookie: 'session=e2e',
    newApiUser: '1',
    authMode: 'manual',
    loginUsername: '',
    loginPassword: '',
    stationType: 'newapi',
    enabled: true,
    refreshIntervalSec: 180,
    lowBalanceThreshold: 0,
    changeThreshold: 0,
    createdAt: now(),
    updatedAt: now(),
    ...fields,
  };
}

// Every field of the record, shared with the page tests' fixtures (web/tests/pages/main/fixtures.ts); parsed
// for each snapshot, so none shares its model list with another.
const emptySnapshot = readFileSync(join(import.meta.dirname, '../../shared/balance-snapshot.json'), 'utf8');

export function snapshot(stationId, currentBalance, fields = {}) {
  return { ...JSON.parse(emptySnapshot), stationId, username: 'e2e', currentBalance, fetchedAt: now(), ...fields };
}

export function appStore({ stations = [], snapshots = [], settings = {}, ...rest } = {}) {
  return {
    stations,
    settings: { ...defaultSettings, ...settings },
    snapshots,
    securityNoticeAcknowledged: true,
    balanceHistory: [],
    localStationReviews: [],
    readForceReminderUpdatedAts: [],
    ...rest,
  };
}

// A large store for the measurements: `stationCount` disabled stations on a closed loopback port (the program never
// refreshes them), each with a full snapshot of six model rows and `pointsPerStation` history points within the
// last 24 hours (so the default 25-hour range shows them all).
export function largeStore(stationCount, pointsPerStation, settings = {}) {
  const at = now();
  const stations = [];
  const snapshots = [];
  const balanceHistory = [];
  for (let i = 0; i < stationCount; ++i) {
    const id = `perf-${String(i).padStart(3, '0')}`;
    stations.push(
      station(id, {
        name: `Relay ${i}`,
        enabled: false,
        stationType: i % 3 === 0 ? 'sub2api' : 'newapi',
        lowBalanceThreshold: 5,
      }),
    );
    const models = Array.from({ length: 6 }, (_, m) => ({
      modelName: `model-${m}`,
      tokenUsed: 1000 * m,
      count: m,
      quota: m,
      quotaUsd: m + 0.5,
      ratio: 1,
      lastUsedAt: at - 60,
    }));
    snapshots.push(
      snapshot(id, 10 + i, {
        username: `user${i}`,
        historicalConsumption: i,
        requestCount: 1000 + i,
        averageResponseMs: 850,
        currency: i % 2 ? 'USD' : 'CNY',
        models,
      }),
    );
    for (let p = 0; p < pointsPerStation; ++p) {
      balanceHistory.push({
        stationId: id,
        currency: 'USD',
        balance: 10 + Math.sin(p / 40) * 3,
        fetchedAt: at - 86000 + p * 28,
      });
    }
  }
  return appStore({ stations, snapshots, balanceHistory, settings });
}
