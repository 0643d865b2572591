// The program's records as the main page receives them (camelCase JSON keys, exactly as the commands answer).

export interface Station {
  id: string;
  name: string;
  baseUrl: string;
  cookie: string;
  newApiUser: string;
  authMode: string;
  loginUsername: string;
  loginPassword: string;
  stationType: string;
  enabled: boolean;
  refreshIntervalSec: number;
  lowBalanceThreshold: number;
  changeThreshold: number;
  createdAt: number;
  updatedAt: number;
}

export interface ModelUsageSummary {
  modelName: string;
  tokenUsed: number;
  count: number;
  quota: number;
  quotaUsd: number;
  ratio: number;
  lastUsedAt: number;
}

export interface BalanceSnapshot {
  stationId: string;
  stationName: string;
  username: string;
  currentBalance: number;
  historicalConsumption: number;
  requestCount: number;
  statsCount: number;
  totalQuota: number;
  totalTokens: number;
  averageRpm: number;
  averageTpm: number;
  todayRequestCount: number;
  todayTokens: number;
  todayInputTokens: number;
  todayOutputTokens: number;
  todayActualCost: number;
  todayCost: number;
  averageResponseMs: number;
  quotaPerUnit: number;
  currency: string;
  models: ModelUsageSummary[];
  fetchedAt: number;
  status: string;
  errorMessage?: string | null;
  apiStationName?: string | null;
}

export interface BalanceHistoryPoint {
  stationId: string;
  currency: string;
  balance: number;
  fetchedAt: number;
}

export interface AppSettings {
  globalRefreshIntervalSec: number;
  alwaysOnTop: boolean;
  autoLaunchEnabled: boolean;
  widgetEnabled: boolean;
  widgetAutoHideEnabled: boolean;
  lowBalancePopupEnabled: boolean;
  opacity: number;
  statsRangeHours: number;
  defaultTime: string;
  refreshConcurrency: number;
  androidBackgroundRefreshEnabled: boolean;
  androidLowBalanceNotificationEnabled: boolean;
  androidForceReminderNotificationEnabled: boolean;
}

export interface LocalStationReviewRecord {
  stationId: string;
  stationName: string;
  baseUrl: string;
  stationType: string;
  rating: number;
  content: string;
  submittedAt: number;
}

export interface AppData {
  stations: Station[];
  settings: AppSettings;
  snapshots: BalanceSnapshot[];
  securityNoticeAcknowledged?: boolean;
  balanceHistory: BalanceHistoryPoint[];
  localStationReviews: LocalStationReviewRecord[];
  readForceReminderUpdatedAts?: string[];
}

export interface PersistenceNotice {
  level: string;
  message: string;
}

export type SnapshotMap = Map<string, BalanceSnapshot>;

/** The program's own defaults, shown until the first answer arrives. */
export function defaultSettings(): AppSettings {
  return {
    globalRefreshIntervalSec: 180,
    alwaysOnTop: true,
    autoLaunchEnabled: true,
    widgetEnabled: true,
    widgetAutoHideEnabled: false,
    lowBalancePopupEnabled: false,
    opacity: 0.82,
    statsRangeHours: 25,
    defaultTime: 'hour',
    refreshConcurrency: 3,
    androidBackgroundRefreshEnabled: true,
    androidLowBalanceNotificationEnabled: true,
    androidForceReminderNotificationEnabled: true,
  };
}

export function initialAppData(): AppData {
  return { stations: [], settings: defaultSettings(), snapshots: [], balanceHistory: [], localStationReviews: [] };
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
