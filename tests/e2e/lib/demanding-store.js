// A store that asks the most of every view: twelve stations with 24-character CJK and Latin names, balances up
// to 9,999,999.99 in three currencies, request counts up to 99,999,999, a failed station with a long error and a
// full history of 3,000 points a station over the last day; and the maker's service state for the pop-ups: an
// available update with 12 notes and a long forced reminder.
//
//   const program = new Program({ loopback: true, store: demandingStore({ settings: { widgetEnabled: false } }) });
//   await fakes.service.set({ version: demandingVersion, reminder: demandingReminder });
//
// `huge: true` raises the money figures to hundreds of billions and fails two more stations.
//
// The stations are stored disabled, so the refresh at start leaves their snapshots as written here; a view test
// that needs a refresh adds a station of its own against the fakes. Everything is derived from fixed seeds: two
// runs draw the same pictures, up to the current time.
import { appStore, snapshot, station } from './store.js';

// Each exactly 24 characters: CJK, Latin with and without spaces, the widest Latin letter, and a mix.
const names = [
  '华东一区超大容量企业级中转服务主站点备用线路一号',
  'Northwind Relay Premium1',
  '深圳南山高可用多模型聚合接口平台长期稳定版本二号',
  'VeryLongStationNameNoSpa',
  '北京朝阳区第二数据中心专线中转站企业团队共享版本',
  'Sub2API Shared Research1',
  '杭州西湖区开发者社区公益中转站点每日限额版本号码',
  'DeepSeek Main Account 01',
  '上海浦东国际节点低延迟高并发专用中转线路主站点号',
  'Mixed 中英文 Relay 名称测试用例站点',
  'WWWWWWWWWWWWWWWWWWWWWWWW',
  'Failing Relay With Error',
];

// Mostly NewAPI; a DeepSeek station (no performance card) and two Sub2API ones (today's figures).
const kinds = Array.from(
  { length: names.length },
  (_, i) => ({ 5: 'sub2api', 7: 'deepseek', 10: 'sub2api' })[i] ?? 'newapi',
);
const currencies = ['USD', 'CNY', 'EUR'];

// The balances: the largest of each currency first, then smaller ones of every width.
const balances = [
  9999999.99, 8888888.88, 7777777.77, 1234567.89, 99999.99, 5555.55, 0.01, 4567890.12, 321.5, 2.34, 6543210.98, 0,
];
// With `huge`: balances up to 123,456,789,012.34, and two more failed stations (a CNY and an EUR one).
const hugeBalances = [
  123456789012.34, 98765432109.87, 12345678901.23, 1234567890.12, 99999999999.99, 55555555.55, 0.01, 4567890123.45,
  321.5, 2.34, 76543210987.65, 0,
];
const hugeFailedIndexes = new Set([4, 8, 11]);

// The failed station's message: the length a real provider's answer reaches (address, status, body excerpt).
export const demandingError =
  '刷新失败：请求 https://relay-with-a-very-long-host-name.example.com/api/user/self 返回 HTTP 502 Bad Gateway，' +
  '上游服务暂时不可用，已重试 3 次仍未成功。服务端返回：{"success":false,"message":"upstream connect error or ' +
  'disconnect/reset before headers. reset reason: connection termination"}，请稍后再试或检查站点地址与登录凭据是否仍然有效。';

// A deterministic generator of numbers in [0, 1): the same seed draws the same history every run.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const models = (seed) => {
  const draw = random(seed);
  return Array.from({ length: 12 }, (_, i) => ({
    modelName: `${['gpt-4o-2024-11-20-very-long-model-identifier', 'claude-3-5-sonnet-20241022', 'deepseek-reasoner', 'gemini-1.5-pro-002'][i % 4]}-${i}`,
    tokenUsed: Math.round(draw() * 99999999),
    count: Math.round(draw() * 9999999),
    quota: Math.round(draw() * 1e9),
    quotaUsd: Math.round(draw() * 99999999) / 100,
    ratio: Math.round(draw() * 100000) / 10000,
    lastUsedAt: 0,
  }));
};

export const historyPoints = 3000;

// 3,000 points over the last 24 hours ending at the stored balance, between 0 and 9,999,999.99 (or the balance).
function history(stationId, currency, last, seed, now) {
  const draw = random(seed);
  const step = (24 * 3600) / historyPoints;
  const values = [last];
  const top = Math.max(9999999.99, last);
  for (let i = 1; i < historyPoints; ++i) {
    values.push(Math.min(top, Math.max(0, values[i - 1] + (draw() - 0.5) * (last / 100 + 1))));
  }
  values.reverse();
  return values.map((balance, i) => ({
    stationId,
    currency,
    balance: Math.round(balance * 100) / 100,
    fetchedAt: Math.round(now - (historyPoints - 1 - i) * step),
  }));
}

export const demandingStationIds = names.map((_, i) => `demanding-${i + 1}`);
export const failedStationId = demandingStationIds.at(-1);
// A station whose balance is under its threshold: its card and detail show the low state.
export const lowStationId = demandingStationIds[6];
// A Sub2API station: its detail adds today's figures.
export const sub2apiStationId = demandingStationIds[5];

export function demandingStore({ settings = {}, huge = false, ...rest } = {}) {
  const now = Math.floor(Date.now() / 1000);
  const stations = [];
  const snapshots = [];
  const balanceHistory = [];
  names.forEach((name, i) => {
    const id = demandingStationIds[i];
    const currency = currencies[i % 3];
    const failed = id === failedStationId || (huge && hugeFailedIndexes.has(i));
    const balance = (huge ? hugeBalances : balances)[i];
    stations.push(
      station(id, {
        name,
        baseUrl: `https://relay-${i + 1}-with-a-very-long-host-name.example.com`,
        stationType: kinds[i],
        enabled: false,
        lowBalanceThreshold: id === lowStationId ? 100 : 0,
      }),
    );
    snapshots.push(
      snapshot(id, balance, {
        stationName: name,
        username: `user-with-a-long-account-name-${i + 1}@example.com`,
        currency,
        status: failed ? 'failed' : 'success',
        errorMessage: failed ? demandingError : null,
        historicalConsumption: huge ? balance : 9999999.99 - balance,
        requestCount: [99999999, 12345678, 9999999, 100000, 1][i % 5],
        statsCount: 99999999 - i,
        totalQuota: huge ? balance : 8765432.1,
        totalTokens: 9876543210,
        averageRpm: 1234.567,
        averageTpm: 987654.321,
        averageResponseMs: [1234, 999.6, 0, 45678][i % 4],
        todayRequestCount: 99999999,
        todayTokens: 99999999,
        todayInputTokens: 88888888,
        todayOutputTokens: 11111111,
        todayActualCost: huge ? 123456789012.34 : 9999999.99,
        todayCost: huge ? 98765432109.87 : 8888888.88,
        models: models(i + 1),
        fetchedAt: now,
      }),
    );
    balanceHistory.push(...history(id, currency, balance, i + 1, now));
  });
  return appStore({
    stations,
    snapshots,
    balanceHistory,
    settings: { statsRangeHours: 25, ...settings },
    ...rest,
  });
}

// The maker's service's version record: an available update with twelve notes, some long, one a single long word.
export const demandingVersion = {
  latestVersion: '9.12.345',
  minSupportedVersion: '0.0.1',
  releaseUrl: 'https://example.com/download',
  fallbackReleaseUrl: 'https://mirror.example.com/download',
  notes: [
    '新增多币种汇总：人民币、美元与欧元余额分别统计，悬浮窗与总览同步显示。',
    '修复在窗口最小尺寸下站点卡片名称与类型标签重叠的问题。',
    'Improved refresh scheduling so that many stations with short intervals no longer block each other.',
    '余额趋势图支持悬停查看任意时间点的数值，并显示精确到分钟的时间。',
    'https://example.com/a-very-long-link-in-the-release-notes/that-has-no-spaces-at-all/and-must-break',
    '导入导出配置时的密钥输入框现在会自动转为大写，并提示剩余位数。',
    '优化了低余额提醒的合并逻辑，同一轮刷新中触发的站点只弹出一次。',
    'Sub2API 站点的今日统计现在包含输入与输出 Token 的分别计数。',
    '修复部分 DeepSeek 账户在余额为零时显示为异常的问题。',
    '二维码导出在小窗口中自动缩放，保持可扫描。',
    '设置页的所有错误提示均改为中文说明，原始错误写入控制台日志。',
    '其他稳定性改进与界面细节调整，感谢社区用户的反馈与测试。',
  ],
};

// A forced reminder as long as the window allows, with line breaks.
export const demandingReminder = {
  ok: true,
  data: {
    enabled: true,
    mode: 'once',
    type: 'warning',
    content:
      '尊敬的用户：\n本周六 02:00 至 06:00 维护服务器，期间更新检查与站点识别暂不可用，已保存的站点不受影响。\n' +
      'Maintenance window: Saturday 02:00–06:00 (UTC+8). Station balances keep refreshing as usual.\n' +
      '如有疑问请访问 https://example.com/very/long/path/without/any/spaces/to/check/word-breaking 了解详情。',
    updatedAt: '2026-12-16T08:00:00Z',
  },
};
