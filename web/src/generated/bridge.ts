// Written by write_page_types (scripts/write-page-types) from the program's field tables,
// command table and event table; edit those, not this file.

export type AuthMode = 'login' | 'manual';

export type StationType = 'newapi' | 'sub2api' | 'deepseek';

export interface Station {
  id: string;
  name: string;
  baseUrl: string;
  cookie: string;
  newApiUser: string;
  authMode: AuthMode;
  loginUsername: string;
  loginPassword: string;
  stationType: StationType;
  enabled: boolean;
  refreshIntervalSec: number;
  lowBalanceThreshold: number;
  changeThreshold: number;
  createdAt: number;
  updatedAt: number;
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

export interface ModelUsageSummary {
  modelName: string;
  tokenUsed: number;
  count: number;
  quota: number;
  quotaUsd: number;
  ratio: number;
  lastUsedAt: number;
}

export type SnapshotStatus = 'success' | 'failed';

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
  status: SnapshotStatus;
  errorMessage?: string | null;
  apiStationName?: string | null;
}

export interface BalanceHistoryPoint {
  stationId: string;
  currency: string;
  balance: number;
  fetchedAt: number;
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
  securityNoticeAcknowledged: boolean;
  balanceHistory: BalanceHistoryPoint[];
  localStationReviews: LocalStationReviewRecord[];
  readForceReminderUpdatedAts: string[];
}

export interface NewApiLoginInput {
  baseUrl: string;
  username: string;
  password: string;
}

export interface NewApiLoginResult {
  cookie: string;
  newApiUser: string;
  username: string;
}

export interface StationTypeDetection {
  stationType: string;
  label: string;
  minClientVersion?: string | null;
}

export interface AppDataImport {
  settings: AppSettings;
  stations: Station[];
  localStationReviews: LocalStationReviewRecord[];
}

export type UpdateMode = 'available' | 'required';

export interface UpdateWindowPayload {
  mode: UpdateMode;
  currentVersion: string;
  latestVersion: string;
  minSupportedVersion: string;
  notes: string[];
  primaryUpdateLink: string;
  fallbackUpdateLink?: string | null;
  errorMessage?: string | null;
}

export interface PersistenceNotice {
  level: string;
  message: string;
}

export interface SaveStationReviewRecordInput {
  stationId: string;
  stationName: string;
  baseUrl: string;
  stationType: string;
  rating: number;
  content: string;
}

export type ReminderMode = 'once' | 'always';

export interface ForceReminderPayload {
  content: string;
  mode: ReminderMode;
  type: string;
  updatedAt?: string | null;
}

export interface LowBalanceAlert {
  stationId: string;
  stationName: string;
  currentBalance: number;
  threshold: number;
  currency: string;
}

export interface LowBalanceAlertPayload {
  items: LowBalanceAlert[];
  totalCount: number;
}

export interface WindowPosition {
  x: number;
  y: number;
}

/** Every command of the program: its argument object and its answer. */
export interface Commands {
  add_station: { args: { station: Station }; answer: AppData };
  refresh_all: { args: Record<string, never>; answer: AppData };
  get_app_data: { args: Record<string, never>; answer: AppData };
  open_station_console: { args: { id: string }; answer: null };
  confirm_open_external_url: { args: { url: string; stationName: string; reason: string }; answer: null };
  login_newapi: { args: { input: NewApiLoginInput }; answer: NewApiLoginResult };
  detect_station_type: { args: { baseUrl: string }; answer: StationTypeDetection };
  snap_to_edge: { args: { autoHide?: boolean | null }; answer: null };
  save_settings: { args: { settings: AppSettings }; answer: AppData };
  update_station: { args: { station: Station }; answer: AppData };
  delete_station: { args: { id: string }; answer: AppData };
  import_app_data: { args: { input: AppDataImport }; answer: AppData };
  refresh_station: { args: { id: string }; answer: AppData };
  reorder_stations: { args: { stationIds: string[] }; answer: AppData };
  show_main_window: { args: Record<string, never>; answer: null };
  hide_main_window: { args: Record<string, never>; answer: null };
  request_app_exit: { args: Record<string, never>; answer: null };
  get_machine_uuid: { args: Record<string, never>; answer: string };
  set_always_on_top: { args: { value: boolean }; answer: null };
  show_update_window: { args: { payload: UpdateWindowPayload }; answer: null };
  hide_update_window: { args: { allowRequired?: boolean | null }; answer: null };
  get_persistence_notice: { args: Record<string, never>; answer: PersistenceNotice | null };
  update_android_widgets: { args: { payload: unknown }; answer: null };
  get_update_window_payload: { args: Record<string, never>; answer: UpdateWindowPayload | null };
  save_station_review_record: { args: { input: SaveStationReviewRecordInput }; answer: AppData };
  get_force_reminder_payload: { args: Record<string, never>; answer: ForceReminderPayload | null };
  hide_force_reminder_window: { args: Record<string, never>; answer: null };
  acknowledge_force_reminder: { args: Record<string, never>; answer: null };
  hide_security_notice_window: { args: Record<string, never>; answer: null };
  acknowledge_security_notice: { args: Record<string, never>; answer: null };
  get_low_balance_alert_payload: { args: Record<string, never>; answer: LowBalanceAlertPayload | null };
  hide_low_balance_alert_window: { args: Record<string, never>; answer: null };
  set_android_background_refresh: { args: { enabled: boolean }; answer: null };
  push_android_low_balance_notification: { args: { title: string; body: string }; answer: null };
  update_android_persistent_notification: { args: { title: string; summary: string }; answer: null };
}

/** Every event the program sends the pages: its payload. */
export interface Events {
  'stations-changed': null;
  'snapshot-updated': BalanceSnapshot;
  'balance-history-updated': BalanceHistoryPoint;
  'settings-updated': AppSettings;
  'main-window-shown': null;
  'update-popup-data': UpdateWindowPayload;
  'force-reminder-data': ForceReminderPayload;
  'low-balance-alert-data': LowBalanceAlertPayload;
  'window-moved': WindowPosition;
}

/** The settings of a new store. */
export const settingsDefaults: AppSettings = {"globalRefreshIntervalSec":180,"alwaysOnTop":true,"autoLaunchEnabled":true,"widgetEnabled":true,"widgetAutoHideEnabled":false,"lowBalancePopupEnabled":false,"opacity":0.82,"statsRangeHours":25,"defaultTime":"hour","refreshConcurrency":3,"androidBackgroundRefreshEnabled":true,"androidLowBalanceNotificationEnabled":true,"androidForceReminderNotificationEnabled":true};

/** The bounds the program brings every imported setting into. */
export const settingsLimits = {
  globalRefreshIntervalSec: { min: 15 },
  refreshConcurrency: { min: 1, max: 10 },
  statsRangeHours: { min: 1 },
  opacity: { min: 0.58, max: 1.0 },
} as const satisfies Partial<Record<keyof AppSettings, { min: number; max?: number }>>;

/** The symbol shown for a currency code; other texts stand for themselves. */
export const currencySymbols: ReadonlyMap<string, string> = new Map([['CNY', '¥'], ['RMB', '¥'], ['USD', '$'], ['EUR', '€']]);

/** The label each station kind is shown by. */
export const stationTypeLabels: ReadonlyMap<string, string> = new Map([['newapi', 'NewAPI'], ['sub2api', 'Sub2API'], ['deepseek', 'DeepSeek']]);

/** Whether each kind is found by detection, and what the station form asks of its manual credentials. */
export const stationKindRules = {
  newapi: { family: 'relay', needsUserId: true, blankCredentialIsNone: false },
  sub2api: { family: 'relay', needsUserId: false, blankCredentialIsNone: false },
  deepseek: { family: 'provider', needsUserId: false, blankCredentialIsNone: true },
} as const satisfies Record<StationType, { family: 'relay' | 'provider'; needsUserId: boolean; blankCredentialIsNone: boolean }>;
