// The program's records as the main page receives them; their types are written from the program's own tables.

export type {
  AppData,
  AppSettings,
  BalanceHistoryPoint,
  BalanceSnapshot,
  LocalStationReviewRecord,
  ModelUsageSummary,
  PersistenceNotice,
  SnapshotStatus,
  Station,
  StationType,
} from '../../../generated/bridge';
import { settingsDefaults, type AppData, type AppSettings, type BalanceSnapshot } from '../../../generated/bridge';

export type SnapshotMap = Map<string, BalanceSnapshot>;

/** The program's own defaults, shown until the first answer arrives. */
export function defaultSettings(): AppSettings {
  return { ...settingsDefaults };
}

export function initialAppData(): AppData {
  return {
    stations: [],
    settings: defaultSettings(),
    snapshots: [],
    securityNoticeAcknowledged: false,
    balanceHistory: [],
    localStationReviews: [],
    readForceReminderUpdatedAts: [],
  };
}

/** The latest snapshot per station; of two snapshots of one station the later one in the list wins. */
export function snapshotMap(snapshots: readonly BalanceSnapshot[]): SnapshotMap {
  const map: SnapshotMap = new Map();
  for (const snapshot of snapshots) map.set(snapshot.stationId, snapshot);
  return map;
}

/** Whole Unix seconds of the page clock. */
export function nowSeconds(): number {
  return Math.floor(Date.now() / 1000);
}
