// Measures how the program hands a large answer to a page: for stores of 20, 50 and 200 stations with 3,000
// history points each, one get_app_data from the main page, invoke to parsed object (the page round trip), beside
// JSON.parse of the same text in the same page (the floor), and what the call costs the program's main thread
// meanwhile, seen two ways: the longest wait of the DevTools endpoint's target list, which the program's main
// thread answers (the program's main thread alone), and the longest round trip of a cheap command sent back to back
// from the widget page (which shares the renderer with the main page, so it also waits for that page's parse).
// Run through scripts/large-answers [runs] (default 3); each size starts the program afresh.
import { median } from '../tests/e2e/lib/processes.js';
import { Program, sleep, until } from '../tests/e2e/lib/program.js';
import { largeStore } from '../tests/e2e/lib/store.js';

const runs = Number(process.argv[2] ?? 3);
const sizes = [20, 50, 200];
const pointsPerStation = 3000;

// Asks the DevTools endpoint for its target list back to back until `stop()`; resolves with the longest wait.
function probeMainThread(port) {
  let stopped = false;
  const done = (async () => {
    let longest = 0;
    while (!stopped) {
      const start = performance.now();
      await (await fetch(`http://127.0.0.1:${port}/json/list`)).text();
      longest = Math.max(longest, performance.now() - start);
      await sleep(2);
    }
    return longest;
  })();
  return { stop: () => ((stopped = true), done) };
}

// In the widget page: sends a cheap shell command back to back until the page's `__stopPings` is set.
function startPings() {
  window.__longestPing = 0;
  window.__stopPings = false;
  const ping = () => {
    const start = performance.now();
    window.__QUORVELLA_IPC__.invoke('plugin:app|version').then(() => {
      window.__longestPing = Math.max(window.__longestPing, performance.now() - start);
      if (!window.__stopPings) ping();
    });
  };
  ping();
}

async function measureSize(stationCount) {
  const program = new Program({
    store: largeStore(stationCount, pointsPerStation, { widgetEnabled: false, alwaysOnTop: false }),
  });
  try {
    await program.start();
    const main = await program.page('/windows/index.html');
    const widget = await program.page('/windows/widget.html');
    await until(
      'the start-up data drawn',
      () => main.evaluate((n) => document.querySelectorAll('[data-station-id]').length >= n, stationCount),
      120000,
    );
    await sleep(3000); // let the start-up's work end
    const trips = [];
    for (let i = 0; i < runs; ++i) {
      await widget.evaluate(startPings);
      const probe = probeMainThread(program.port);
      await sleep(200);
      const trip = await main.evaluate(async () => {
        const start = performance.now();
        const answer = await window.__QUORVELLA_IPC__.invoke('get_app_data');
        const took = performance.now() - start;
        const text = JSON.stringify(answer);
        const parseStart = performance.now();
        JSON.parse(text);
        return { took, parse: performance.now() - parseStart, bytes: new TextEncoder().encode(text).length };
      });
      await sleep(200);
      trip.mainThread = await probe.stop();
      trip.ping = await widget.evaluate(() => ((window.__stopPings = true), window.__longestPing));
      trips.push(trip);
      await sleep(1000);
    }
    return trips;
  } finally {
    await program.stop();
  }
}

const rows = [];
for (const stationCount of sizes) {
  const trips = await measureSize(stationCount);
  const m = (key) => median(trips.map((t) => t[key]));
  const row = {
    stationCount,
    bytes: trips[0].bytes,
    took: m('took'),
    parse: m('parse'),
    mainThread: m('mainThread'),
    ping: m('ping'),
  };
  rows.push(row);
  for (const [i, t] of trips.entries()) {
    console.log(
      `${stationCount} stations, run ${i + 1}: round trip ${t.took.toFixed(0)} ms, JSON.parse ${t.parse.toFixed(0)} ms, ` +
        `main thread's longest wait ${t.mainThread.toFixed(0)} ms, widget's longest command ${t.ping.toFixed(0)} ms`,
    );
  }
}
console.log(`median of ${runs}:`);
console.log(
  'stations | answer bytes | round trip | JSON.parse | ratio | main thread blocked | cheap command from the widget',
);
for (const r of rows) {
  console.log(
    `${r.stationCount} | ${r.bytes} | ${r.took.toFixed(0)} ms | ${r.parse.toFixed(0)} ms | ` +
      `${(r.took / r.parse).toFixed(2)} × | ${r.mainThread.toFixed(0)} ms | ${r.ping.toFixed(0)} ms`,
  );
}
