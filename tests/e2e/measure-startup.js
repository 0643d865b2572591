// Measures the real program: process start to the widget's first paint, and the memory (PSS summed over the
// program and its web-engine processes) once the six pages are loaded. Run through scripts/measure-startup.
import { Program, sleep, until } from './lib/program.js';
import { median, treePssMiB } from './lib/processes.js';

const runs = Number(process.argv[2] ?? 5);

const paints = [];
const memory = [];
for (let i = 0; i < runs; ++i) {
  const program = new Program();
  try {
    await program.start();
    const widget = await program.page('/windows/widget.html');
    // The first paint entry; a page that draws nothing yet has none, and then its load end counts (the
    // document, its modules and its root component are done and the window shows it).
    const [painted, kind] = await until('the widget first paint', () =>
      widget.evaluate(() => {
        const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-paint');
        if (paint) return [performance.timeOrigin + paint.startTime, 'first paint'];
        const nav = performance.getEntriesByType('navigation')[0];
        return nav && nav.loadEventEnd > 0 && [performance.timeOrigin + nav.loadEventEnd, 'load end (nothing painted)'];
      }),
    );
    for (const path of ['index', 'update', 'security-notice', 'force-reminder', 'low-balance-alert']) {
      const page = await program.page(`/windows/${path}.html`);
      await until(`${path} loaded`, () => page.evaluate(() => document.readyState === 'complete'));
    }
    await sleep(2000);  // let the renderers settle
    const { mib: pss, processes } = treePssMiB(program.child.pid);
    paints.push(painted - program.startedAt);
    memory.push(pss);
    console.log(`run ${i + 1}: widget ${kind} after ${(painted - program.startedAt).toFixed(0)} ms; ` +
      `ΣPSS ${pss.toFixed(1)} MiB over ${processes} processes`);
  } finally {
    await program.stop();
  }
}
console.log(`median of ${runs}: widget painted after ${median(paints).toFixed(0)} ms (goal 1200 ms); ` +
  `ΣPSS ${median(memory).toFixed(1)} MiB (goal < 300 MiB)`);
