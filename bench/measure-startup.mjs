// Measures the real program: process start to the widget's first paint of real figures from a loaded store,
// the memory (PSS summed over the program and its web-engine processes) once the six pages are loaded, and
// the gzip size of the widget page's bundle. Run through scripts/measure-startup.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { treePssMiB, median } from '../tests/e2e/lib/processes.js';
import { Program, sleep, until } from '../tests/e2e/lib/program.js';
import { appStore, snapshot, station } from '../tests/e2e/lib/store.js';

const runs = Number(process.argv[2] ?? 5);

// Disabled stations, so no refresh at start changes the figures the widget paints.
const store = appStore({
  stations: [station('a', { enabled: false }), station('b', { enabled: false }), station('c', { enabled: false })],
  snapshots: [snapshot('a', 1000.25), snapshot('b', 234.25), snapshot('c', 88, { currency: 'CNY' })],
});
const expectedTotals = ['¥88.00', '$1,234.50'];

// The widget page's entry module, what it preloads and its style sheet, each as gzip -9 would send it.
function widgetBundle() {
  const dist = join(import.meta.dirname, '../web/dist');
  const html = readFileSync(join(dist, 'windows/widget.html'), 'utf8');
  const files = [...html.matchAll(/(?:src|href)="(\/assets\/[^"]+)"/g)].map((m) => m[1]);
  const sizes = files.map((f) => [f, gzipSync(readFileSync(join(dist, f)), { level: 9 }).length]);
  return { sizes, total: sizes.reduce((sum, [, n]) => sum + n, 0) };
}

const paints = [];
const memory = [];
for (let i = 0; i < runs; ++i) {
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
    console.log(
      `run ${i + 1}: widget painted ${totals.join(' ')} after ${(painted - program.startedAt).toFixed(0)} ms; ` +
        `ΣPSS ${pss.toFixed(1)} MiB over ${processes} processes`,
    );
  } finally {
    await program.stop();
  }
}
const bundle = widgetBundle();
for (const [file, size] of bundle.sizes) console.log(`widget bundle: ${file} ${(size / 1024).toFixed(1)} KiB gzip`);
console.log(
  `median of ${runs}: widget painted its figures after ${median(paints).toFixed(0)} ms (goal 1000 ms); ` +
    `ΣPSS ${median(memory).toFixed(1)} MiB (goal 250 MiB); widget bundle ${(bundle.total / 1024).toFixed(1)} KiB gzip ` +
    '(goal 80 KiB)',
);
