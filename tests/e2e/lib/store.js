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
