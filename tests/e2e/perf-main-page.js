// Measures the main page in the real engine with a large store: 200 stations with 3,000 history points each.
// (1) the overview's first paint after the get_app_data answer arrives (the page is reloaded to measure it),
// (2) one search keystroke to the next painted frame, (3) a click on a card to the painted detail view.
// Run through scripts/perf-main-page [runs]; each run starts the program afresh.
import { Program, until } from './lib/program.js';
import { median } from './lib/processes.js';
import { appStore, snapshot, station } from './lib/store.js';

const runs = Number(process.argv[2] ?? 3);
const stationCount = 200;
const pointsPerStation = 3000;

function bigStore() {
  const now = Math.floor(Date.now() / 1000);
  const stations = [];
  const snapshots = [];
  const balanceHistory = [];
  for (let i = 0; i < stationCount; ++i) {
    const id = `perf-${String(i).padStart(3, '0')}`;
    // Disabled and on a closed loopback port: the program never refreshes them during the measurement.
    stations.push(station(id, { name: `Relay ${i}`, enabled: false, stationType: i % 3 === 0 ? 'sub2api' : 'newapi',
      lowBalanceThreshold: 5 }));
    const models = Array.from({ length: 6 }, (_, m) => ({ modelName: `model-${m}`, tokenUsed: 1000 * m, count: m,
      quota: m, quotaUsd: m + 0.5, ratio: 1, lastUsedAt: now - 60 }));
    snapshots.push(snapshot(id, 10 + i, { username: `user${i}`, historicalConsumption: i, requestCount: 1000 + i,
      averageResponseMs: 850, currency: i % 2 ? 'USD' : 'CNY', models }));
    // 3,000 points within the last 24 hours, so the default 25-hour range shows them all.
    for (let p = 0; p < pointsPerStation; ++p) {
      balanceHistory.push({ stationId: id, currency: 'USD', balance: 10 + Math.sin(p / 40) * 3, fetchedAt: now - 86000 + p * 28 });
    }
  }
  return appStore({ stations, snapshots, balanceHistory, settings: { widgetEnabled: false, alwaysOnTop: false } });
}

// Installed before the page's scripts: notes when the get_app_data answer (the parsed reply carrying the
// stations) arrives, and resolves once 200 cards are in the document and a frame with them has been painted.
function instrument(count) {
  const parse = JSON.parse;
  window.__perf = { answeredAt: 0, paintedAt: 0 };
  JSON.parse = function (...args) {
    const value = parse.apply(this, args);
    if (!window.__perf.answeredAt && value && Array.isArray(value.stations) && value.stations.length === count) {
      window.__perf.answeredAt = performance.now();
    }
    return value;
  };
  const watch = () => {
    if (document.querySelectorAll('[data-station-id]').length >= count) {
      // The frame that shows the cards starts at the next animation frame; its paint is done by the task after.
      requestAnimationFrame(() => setTimeout(() => (window.__perf.paintedAt = performance.now()), 0));
      return;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// Resolves after the next painted frame, in milliseconds since `start`.
const afterPaint = `(start) => new Promise((resolve) =>
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0)))`;

async function measure() {
  const program = new Program({ store: bigStore() });
  try {
    await program.start();
    const page = await program.page('/windows/index.html');
    await page.evaluateOnNewDocument(instrument, stationCount);
    await page.reload({ waitUntil: 'load' });
    const first = await until('200 cards painted', () =>
      page.evaluate(() => window.__perf.paintedAt && window.__perf.paintedAt - window.__perf.answeredAt), 60000);

    // Search shows with more than eight stations; each keystroke re-renders the filtered list.
    const search = await page.evaluate(async (after) => {
      const paint = eval(after);
      const input = document.querySelector('input[placeholder="搜索站点名、地址、用户名或类型"]');
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const times = [];
      for (const text of ['R', 'Re', 'Rel', 'Rela', 'Relay', 'Relay ', 'Relay 1']) {
        const start = performance.now();
        setValue.call(input, text);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        times.push(await paint(start));
      }
      setValue.call(input, '');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await paint(performance.now());
      return times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
    }, afterPaint);

    const detail = await page.evaluate(async (after) => {
      const paint = eval(after);
      const card = document.querySelector('[data-station-id="perf-100"]');
      const start = performance.now();
      card.click();
      const took = await paint(start);
      if (!document.querySelector('svg path[stroke="#3b82f6"]')) throw new Error('no trend line after the click');
      return took;
    }, afterPaint);
    return { first, search, detail };
  } finally {
    await program.stop();
  }
}

const results = [];
for (let i = 0; i < runs; ++i) {
  const r = await measure();
  results.push(r);
  console.log(`run ${i + 1}: overview painted ${r.first.toFixed(1)} ms after the data answer; ` +
    `search keystroke ${r.search.toFixed(1)} ms (median of 7); detail view ${r.detail.toFixed(1)} ms`);
}
const m = (key) => median(results.map((r) => r[key])).toFixed(1);
console.log(`median of ${runs}: overview ${m('first')} ms (goal ≤ 100); search keystroke ${m('search')} ms (goal ≤ 16); ` +
  `detail view ${m('detail')} ms (goal ≤ 50)`);
