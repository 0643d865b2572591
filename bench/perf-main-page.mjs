// Measures the main page in the real engine with a large store: 200 stations with 3,000 history points each.
// (1) the overview's first paint after the get_app_data answer arrives (the page is reloaded to measure it), and
// the time until all 200 cards are drawn, (2) one search keystroke to the next painted frame, (3) a click on a card
// to the painted detail view. Each measurement starts once the page has settled (two seconds of frames without a
// long one), so one does not time the start-up's or the previous step's leftovers; keystrokes come 150 ms apart,
// as typed. Run through scripts/perf-main-page [runs]; each run starts the program afresh.
import { Program, until } from '../tests/e2e/lib/program.js';
import { median } from '../tests/e2e/lib/processes.js';
import { largeStore } from '../tests/e2e/lib/store.js';

const runs = Number(process.argv[2] ?? 3);
const stationCount = 200;
const pointsPerStation = 3000;

// Installed before the page's scripts: notes when the get_app_data answer (the parsed reply carrying the
// stations) arrives, when the first frame showing cards has been painted, and when all `count` cards are drawn.
function instrument(count) {
  const parse = JSON.parse;
  window.__perf = { answeredAt: 0, paintedAt: 0, allDrawnAt: 0 };
  JSON.parse = function (...args) {
    const value = parse.apply(this, args);
    if (!window.__perf.answeredAt && value && Array.isArray(value.stations) && value.stations.length === count) {
      window.__perf.answeredAt = performance.now();
    }
    return value;
  };
  // Checked at the start of each frame, before its drawing: the frame that first finds the cards in the document
  // paints them, and a task posted now runs once that frame is done.
  const afterThisFrame = (key) => setTimeout(() => (window.__perf[key] = performance.now()), 0);
  let seen = false;
  const watch = () => {
    const cards = document.querySelectorAll('[data-station-id]').length;
    if (cards > 0 && !seen) {
      seen = true;
      afterThisFrame('paintedAt');
    }
    if (cards >= count) {
      afterThisFrame('allDrawnAt');
      return;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// Resolves after the next painted frame, in milliseconds since `start`.
const afterPaint = `(start) => new Promise((resolve) =>
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0)))`;

// Resolves once two seconds of frames have passed without one longer than 50 ms.
function settled() {
  return new Promise((resolve) => {
    let last = performance.now();
    let quiet = 0;
    const tick = () => {
      const now = performance.now();
      quiet = now - last < 50 ? quiet + (now - last) : 0;
      last = now;
      if (quiet >= 2000) resolve();
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

const allCards = (count) => document.querySelectorAll('[data-station-id]').length >= count;

async function measure() {
  const program = new Program({
    store: largeStore(stationCount, pointsPerStation, { widgetEnabled: false, alwaysOnTop: false }),
  });
  try {
    await program.start();
    const page = await program.page('/windows/index.html');
    await until('the start-up data drawn', () => page.evaluate(allCards, stationCount), 60000);
    await page.evaluate(settled);
    await page.evaluateOnNewDocument(instrument, stationCount);
    await page.reload({ waitUntil: 'load' });
    const { first, whole } = await until(
      '200 cards painted',
      () =>
        page.evaluate(() => {
          const p = window.__perf;
          return p.allDrawnAt && { first: p.paintedAt - p.answeredAt, whole: p.allDrawnAt - p.answeredAt };
        }),
      60000,
    );
    await page.evaluate(settled);

    // Search shows with more than eight stations; each keystroke re-renders the filtered list.
    const search = await page.evaluate(async (after) => {
      const paint = eval(after);
      const input = document.querySelector('input[placeholder="搜索站点名、地址、用户名或类型"]');
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      const times = [];
      for (const text of ['R', 'Re', 'Rel', 'Rela', 'Relay', 'Relay ', 'Relay 1']) {
        await new Promise((resolve) => setTimeout(resolve, 150));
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
    await page.evaluate(settled);

    const detail = await page.evaluate(async (after) => {
      const paint = eval(after);
      const card = document.querySelector('[data-station-id="perf-100"]');
      const start = performance.now();
      card.click();
      const took = await paint(start);
      if (!document.querySelector('svg path[stroke="#3b82f6"]')) throw new Error('no trend line after the click');
      return took;
    }, afterPaint);
    return { first, whole, search, detail };
  } finally {
    await program.stop();
  }
}

const results = [];
for (let i = 0; i < runs; ++i) {
  const r = await measure();
  results.push(r);
  console.log(
    `run ${i + 1}: overview painted ${r.first.toFixed(1)} ms after the data answer ` +
      `(all ${stationCount} cards drawn after ${r.whole.toFixed(1)} ms); ` +
      `search keystroke ${r.search.toFixed(1)} ms (median of 7); detail view ${r.detail.toFixed(1)} ms`,
  );
}
const m = (key) => median(results.map((r) => r[key])).toFixed(1);
console.log(
  `median of ${runs}: overview ${m('first')} ms (goal ≤ 100; all cards ${m('whole')} ms); search keystroke ${m('search')} ms (goal ≤ 16); ` +
    `detail view ${m('detail')} ms (goal ≤ 50)`,
);
