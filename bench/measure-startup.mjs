// Measures the real program: process start to the widget's first paint of real figures from a loaded store,
// the memory (PSS summed over the program and its web-engine processes) once the six pages are loaded, and
// the gzip size of the widget page's bundle. With QUORVELLA_STARTUP_FLOOR (the start-up floor program, six views
// of a React-sized page on the same engine), each run starts the floor first and the program right after it, so the
// ratio of the two compares starts on an equally busy machine. Run through scripts/measure-startup.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { treePssMiB, median } from '../tests/e2e/lib/processes.js';
import { Program, connectDevTools, environment, freePort, sleep, startXvfb, until } from '../tests/e2e/lib/program.js';
import { appStore, snapshot, station } from '../tests/e2e/lib/store.js';
import { pageLoad } from './page-load.mjs';

const runs = Number(process.argv[2] ?? 5);
const floorPath = process.env.QUORVELLA_STARTUP_FLOOR;
// With QUORVELLA_FLOOR_AS_PROGRAM=1 the floor runs with the engine settings the program chooses for itself
// (src/shell/run_app.cpp): one renderer, software compositing and a software Qt Quick scene graph, no X11 OpenGL
// integration. The program runs as always; only the floor changes, so the ratio compares like with like.
const floorAsProgram = process.env.QUORVELLA_FLOOR_AS_PROGRAM === '1';
const floorArguments = floorAsProgram ? ['six', '--one-renderer'] : ['six'];
const floorSettings = floorAsProgram
  ? { QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu', QT_XCB_GL_INTEGRATION: 'none', QT_QUICK_BACKEND: 'software' }
  : {};

// Disabled stations, so no refresh at start changes the figures the widget paints.
const store = appStore({
  stations: [station('a', { enabled: false }), station('b', { enabled: false }), station('c', { enabled: false })],
  snapshots: [snapshot('a', 1000.25), snapshot('b', 234.25), snapshot('c', 88, { currency: 'CNY' })],
});
const expectedTotals = ['¥88.00', '$1,234.50'];

// Where the widget's start went, in ms since the process was spawned: the navigation's start, DOMContentLoaded and
// the mark of the painted figures.
const timeline = (page, spawnedAt) =>
  page.evaluate((spawned) => {
    const [navigation] = performance.getEntriesByType('navigation');
    const mark = performance.getEntriesByName('widget-figures-painted')[0];
    const at = (t) => performance.timeOrigin + t - spawned;
    return { navigation: at(0), loaded: at(navigation.domContentLoadedEventEnd), painted: at(mark.startTime) };
  }, spawnedAt);
const phases = (t) =>
  `navigation ${t.navigation.toFixed(0)}, DOMContentLoaded ${t.loaded.toFixed(0)}, figures ${t.painted.toFixed(0)} ms`;

// One start of the floor program, timed like the program's: spawn to the mark on its visible page.
async function floorStart() {
  const home = mkdtempSync(join(tmpdir(), 'quorvella-floor-'));
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const env = { ...environment(home, display, port), QTWEBENGINE_DISABLE_SANDBOX: '1', ...floorSettings };
  const spawnedAt = Date.now();
  const child = spawn(floorPath, floorArguments, { env, stdio: 'ignore' });
  let browser;
  try {
    await until(
      'six floor pages on the DevTools endpoint',
      async () => {
        const targets = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
        return targets.filter((t) => t.type === 'page' && t.url.startsWith('floor://')).length === 6;
      },
      30000,
      200,
    );
    browser = await connectDevTools(port);
    const page = await until('the floor page', async () =>
      (await browser.pages()).find((p) => p.url().endsWith('/widget.html')),
    );
    await until('the floor painting its figure', () =>
      page.evaluate(() => performance.getEntriesByName('widget-figures-painted').length > 0),
    );
    return await timeline(page, spawnedAt);
  } finally {
    await browser?.disconnect();
    child.kill('SIGKILL');
    xvfb.kill('SIGKILL');
    rmSync(home, { recursive: true, force: true });
  }
}

const paints = [];
const floors = [];
const memory = [];
for (let i = 0; i < runs; ++i) {
  if (floorPath) {
    const floor = await floorStart();
    floors.push(floor.painted);
    console.log(`run ${i + 1}: floor${floorAsProgram ? " (the program's engine settings)" : ''} ${phases(floor)}`);
  }
  const program = new Program({ store });
  try {
    await program.start();
    const widget = await program.page('/windows/widget.html');
    // The widget marks the frame after the one that first drew the loaded figures.
    const painted = await until('the widget painting the loaded figures', () =>
      widget.evaluate(() => {
        const mark = performance.getEntriesByName('widget-figures-painted')[0];
        return mark ? performance.timeOrigin + mark.startTime : null;
      }),
    );
    const totals = await widget.evaluate(() =>
      [...document.querySelectorAll('[data-total] .widget-odometer')].map((e) => e.getAttribute('aria-label')),
    );
    if (JSON.stringify(totals) !== JSON.stringify(expectedTotals)) {
      throw new Error(`the widget shows ${JSON.stringify(totals)}, not the store's ${JSON.stringify(expectedTotals)}`);
    }
    for (const path of ['index', 'update', 'security-notice', 'force-reminder', 'low-balance-alert']) {
      const page = await program.page(`/windows/${path}.html`);
      await until(`${path} loaded`, () => page.evaluate(() => document.readyState === 'complete'));
    }
    await sleep(2000); // let the renderers settle
    const { mib: pss, processes } = treePssMiB(program.child.pid);
    paints.push(painted - program.startedAt);
    memory.push(pss);
    const ratio = floorPath ? `, ${((painted - program.startedAt) / floors.at(-1)).toFixed(2)} × the floor` : '';
    console.log(
      `run ${i + 1}: widget painted ${totals.join(' ')} after ${(painted - program.startedAt).toFixed(0)} ms${ratio} ` +
        `(${phases(await timeline(widget, program.startedAt))}); ΣPSS ${pss.toFixed(1)} MiB over ${processes} processes`,
    );
  } finally {
    await program.stop();
  }
}
const bundle = pageLoad(join(import.meta.dirname, '../web/dist'), '/windows/widget.html');
for (const { path, gzip } of bundle.files) console.log(`widget bundle: ${path} ${(gzip / 1024).toFixed(1)} KiB gzip`);
if (floorPath) {
  const ratios = paints.map((p, i) => p / floors[i]);
  console.log(
    `median of ${runs}: floor ${median(floors).toFixed(0)} ms, program ${median(paints).toFixed(0)} ms, ` +
      `ratio of each run's pair ${median(ratios).toFixed(2)} × (goal ≤ 1.3 ×)`,
  );
}
console.log(
  `median of ${runs}: widget painted its figures after ${median(paints).toFixed(0)} ms (goal 1000 ms); ` +
    `ΣPSS ${median(memory).toFixed(1)} MiB (goal 250 MiB); widget bundle ${(bundle.gzip / 1024).toFixed(1)} KiB gzip ` +
    '(goal 80 KiB)',
);
