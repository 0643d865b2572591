// Measures the real program: process start to the widget's first paint, and the memory (PSS summed over the
// program and its web-engine processes) once the six pages are loaded. Run through scripts/measure-startup.
import { readFileSync, readdirSync } from 'node:fs';
import { Program, sleep, until } from './lib/program.js';

const runs = Number(process.argv[2] ?? 5);

function children(pid) {
  const all = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      all.push([Number(entry), ppid]);
    } catch {}
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; ++i) for (const [p, parent] of all) if (parent === tree[i]) tree.push(p);
  return tree;
}

function pssKiB(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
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
    const processes = children(program.child.pid);
    const pss = processes.reduce((sum, pid) => sum + pssKiB(pid), 0) / 1024;
    paints.push(painted - program.startedAt);
    memory.push(pss);
    console.log(`run ${i + 1}: widget ${kind} after ${(painted - program.startedAt).toFixed(0)} ms; ` +
      `ΣPSS ${pss.toFixed(1)} MiB over ${processes.length} processes`);
  } finally {
    await program.stop();
  }
}
console.log(`median of ${runs}: widget painted after ${median(paints).toFixed(0)} ms (goal 1200 ms); ` +
  `ΣPSS ${median(memory).toFixed(1)} MiB (goal < 300 MiB)`);
