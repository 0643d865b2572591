// Measures how the program hands a large answer to a page: for stores of 20, 50 and 200 stations with 3,000
// history points each, one get_app_data from the main page, invoke to parsed object (the page round trip), beside
// JSON.parse of the same text in the same page (the floor), and what the call costs the program's main thread
// meanwhile, seen two ways, each asked every few milliseconds: the longest wait of the DevTools endpoint's target
// list, which the program's main thread answers (the program's main thread alone), and the longest round trip of a
// cheap command from the widget page (which shares the renderer with the main page, so it also waits for that
// page's parse). The probes share the threads the answer travels on, so each run also takes the round trip once
// without any probe.
// Both probes have a floor of their own (the target list is built on the main thread and travels through the
// engine's DevTools threads; a command waits for the renderer), so a third view reads the main thread from the
// scheduler: its longest time awake between two sleeps, and the time it ran within it, from a trace of its
// context switches (`perf`, as root). Each run also takes all three for as long without the call: their floor.
// Run through scripts/large-answers [runs] (default 3); each size starts the program afresh.
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { median } from '../tests/e2e/lib/processes.js';
import { Program, sleep, until } from '../tests/e2e/lib/program.js';
import { largeStore } from '../tests/e2e/lib/store.js';

const runs = Number(process.argv[2] ?? 3);
const sizes = [20, 50, 200];
const pointsPerStation = 3000;

// Both probes wait this long between two of their requests: back to back, they would keep the threads the answer
// travels on busy themselves.
const probeGapMs = 10;

// Runs `ask` every `probeGapMs` until `stop()`, which resolves with its longest wait.
function probeEvery(ask) {
  let stopped = false;
  const done = (async () => {
    let longest = 0;
    while (!stopped) {
      const start = performance.now();
      await ask();
      longest = Math.max(longest, performance.now() - start);
      await sleep(probeGapMs);
    }
    return longest;
  })();
  return { stop: () => ((stopped = true), done) };
}

// The DevTools endpoint's target list, which the program's main thread builds.
const probeMainThread = (port) => probeEvery(async () => (await fetch(`http://127.0.0.1:${port}/json/list`)).text());

// A cheap shell command from `page`, timed here rather than in the page so that it includes the wait for the
// renderer to start it; the gap is kept here too, since a hidden page's timers run about once a second.
const probePings = (page) =>
  probeEvery(() => page.evaluate(() => window.__QUORVELLA_IPC__.invoke('plugin:app|version').then(() => {})));

const run = promisify(execFile);
const traceFolder = mkdtempSync(join(tmpdir(), 'quorvella-large-answers-'));
let traces = 0;

// The thread `tid`'s longest stretch awake (from being switched in after a sleep to going to sleep again) in a
// `perf script` listing of sched_switch events, and the time it was on a CPU within that stretch, in ms.
function longestAwake(listing, tid) {
  let longest = { awake: 0, ran: 0 };
  let awakeSince;
  let runningSince;
  let ran = 0;
  for (const line of listing.split('\n')) {
    const m = /^\s*\d+\s+([\d.]+):.*prev_pid=(\d+) .*prev_state=(\S+) ==> .*next_pid=(\d+)/.exec(line);
    if (!m) continue;
    const at = Number(m[1]) * 1000;
    if (Number(m[4]) === tid) {
      if (awakeSince === undefined) {
        awakeSince = at;
        ran = 0;
      }
      runningSince = at;
    }
    if (Number(m[2]) === tid && runningSince !== undefined) {
      ran += at - runningSince;
      runningSince = undefined;
      // Preempted (R) it stays awake; any other state is a sleep.
      if (m[3] !== 'R' && m[3] !== 'R+' && awakeSince !== undefined) {
        if (at - awakeSince > longest.awake) longest = { awake: at - awakeSince, ran };
        awakeSince = undefined;
      }
    }
  }
  return longest;
}

// Traces the context switches of the program's main thread (its thread id is the process id) until `stop()`,
// which resolves with `longestAwake` of the trace; resolves with none where perf cannot trace (not root, no perf).
async function traceMainThread(pid) {
  const file = join(traceFolder, `trace-${++traces}.data`);
  const filter = `prev_pid == ${pid} || next_pid == ${pid}`;
  const perf = spawn('perf', ['record', '-q', '-a', '-e', 'sched:sched_switch', '--filter', filter, '-o', file], {
    stdio: 'ignore',
  });
  const ended = new Promise((r) => perf.once('close', r));
  perf.once('error', () => {});
  await sleep(1000); // perf's start-up: it traces nothing before
  return {
    stop: async () => {
      perf.kill('SIGINT');
      await ended;
      try {
        const { stdout } = await run('perf', ['script', '-i', file, '-F', 'tid,time,trace'], { maxBuffer: 256 << 20 });
        return longestAwake(stdout, pid);
      } catch {
        return undefined;
      } finally {
        rmSync(file, { force: true });
      }
    },
  };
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
    // The three probes around `during()`: with the call, and with a pause of as long as the floor.
    const probed = async (during) => {
      const trace = await traceMainThread(program.child.pid);
      const pings = probePings(widget);
      const probe = probeMainThread(program.port);
      await sleep(200);
      const result = await during();
      await sleep(200);
      const mainThread = await probe.stop();
      const ping = await pings.stop();
      const awake = (await trace.stop()) ?? { awake: Number.NaN, ran: Number.NaN };
      return { ...result, mainThread, ping, ...awake };
    };
    // The answer waits in the page for the floor, which is taken once the probes have ended: the page shares its
    // renderer with the widget, whose commands would otherwise wait for this parse too.
    const roundTrip = () =>
      main.evaluate(async () => {
        const start = performance.now();
        window.__answer = await window.__QUORVELLA_IPC__.invoke('get_app_data');
        return { took: performance.now() - start };
      });
    const parseFloor = () =>
      main.evaluate(() => {
        const text = JSON.stringify(window.__answer);
        delete window.__answer;
        const parseStart = performance.now();
        JSON.parse(text);
        return { parse: performance.now() - parseStart, bytes: new TextEncoder().encode(text).length };
      });
    const trips = [];
    for (let i = 0; i < runs; ++i) {
      const trip = await probed(roundTrip);
      Object.assign(trip, await parseFloor());
      await sleep(1000);
      const bare = { ...(await roundTrip()), ...(await parseFloor()) };
      await sleep(1000);
      const floor = await probed(() => sleep(trip.took));
      Object.assign(trip, {
        bareTook: bare.took,
        bareParse: bare.parse,
        floorMainThread: floor.mainThread,
        floorPing: floor.ping,
        floorAwake: floor.awake,
        floorRan: floor.ran,
      });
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
    bareTook: m('bareTook'),
    bareParse: m('bareParse'),
    mainThread: m('mainThread'),
    ping: m('ping'),
    awake: m('awake'),
    ran: m('ran'),
    floorMainThread: m('floorMainThread'),
    floorPing: m('floorPing'),
    floorAwake: m('floorAwake'),
    floorRan: m('floorRan'),
  };
  rows.push(row);
  for (const [i, t] of trips.entries()) {
    console.log(
      `${stationCount} stations, run ${i + 1}: round trip ${t.took.toFixed(0)} ms, JSON.parse ${t.parse.toFixed(0)} ms ` +
        `(without the probes ${t.bareTook.toFixed(0)} ms, ${t.bareParse.toFixed(0)} ms), ` +
        `main thread's longest wait ${t.mainThread.toFixed(0)} ms, widget's longest command ${t.ping.toFixed(0)} ms, ` +
        `main thread's longest time awake ${t.awake.toFixed(1)} ms (running ${t.ran.toFixed(1)} ms); ` +
        `without the call: ${t.floorMainThread.toFixed(0)} ms, ${t.floorPing.toFixed(0)} ms, ` +
        `awake ${t.floorAwake.toFixed(1)} ms (running ${t.floorRan.toFixed(1)} ms)`,
    );
  }
}
console.log(`median of ${runs}:`);
console.log(
  'stations | answer bytes | round trip | JSON.parse | ratio | without the probes: round trip, JSON.parse, ratio | ' +
    'main thread blocked | cheap command from the widget | ' +
    'main thread awake (running) | without the call: blocked, widget command, awake (running)',
);
for (const r of rows) {
  console.log(
    `${r.stationCount} | ${r.bytes} | ${r.took.toFixed(0)} ms | ${r.parse.toFixed(0)} ms | ` +
      `${(r.took / r.parse).toFixed(2)} × | ${r.bareTook.toFixed(0)} ms, ${r.bareParse.toFixed(0)} ms, ` +
      `${(r.bareTook / r.bareParse).toFixed(2)} × | ${r.mainThread.toFixed(0)} ms | ${r.ping.toFixed(0)} ms | ` +
      `${r.awake.toFixed(1)} (${r.ran.toFixed(1)}) ms | ${r.floorMainThread.toFixed(0)} ms, ${r.floorPing.toFixed(0)} ms, ` +
      `${r.floorAwake.toFixed(1)} (${r.floorRan.toFixed(1)}) ms`,
  );
}
rmSync(traceFolder, { recursive: true, force: true });
