// Builders of a user's store file (AppData) for the end-to-end tests: the program reads plain credentials
// and enciphers them at its next save.
const now = () => Math.floor(Date.now() / 1000);

export const defaultSettings = {
  globalRefreshIntervalSec: 180,
  alwaysOnTop: true,
  autoLaunchEnabled: false,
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

export function snapshot(stationId, currentBalance, fields = {}) {
  return {
    stationId,
    stationName: '',
    username: 'e2e',
    currentBalance,
    historicalConsumption: 0,
    requestCount: 0,
    statsCount: 0,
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
    fetchedAt: now(),
    status: 'success',
    errorMessage: null,
    apiStationName: null,
    ...fields,
  };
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
