// Runs the loopback program against the loopback fake stations with the shortest refresh interval and the
// main window open, and samples ΣPSS (the program and its web-engine processes) once a minute. Reports the
// growth per hour as the slope of a least-squares line through the samples after a ten-minute warm-up.
// Run through scripts/soak [minutes] (default 120).
//
// The DevTools connection is closed as soon as the program is up: a user's program has none, and an attached
// client makes the pages' engine keep records for it. ΣPSS is also split into anonymous, file-backed and
// shared-memory pages: the file-backed share of the web engine's libraries shrinks and grows as other programs
// on the machine map the same files, so a change there alone is the machine's, not the program's.
import { startFakes } from '../tests/e2e/lib/fakes.js';
import { Program, sleep } from '../tests/e2e/lib/program.js';
import { processTree, smapsRollup } from '../tests/e2e/lib/processes.js';
import { appStore, station } from '../tests/e2e/lib/store.js';

const minutes = Number(process.argv[2] ?? 120);
const warmUpMinutes = Math.min(10, Math.floor(minutes / 3));
const stationCount = 12;
const parts = ['Pss', 'Pss_Anon', 'Pss_File', 'Pss_Shmem'];

function soakStore(fakes) {
  const stations = Array.from({ length: stationCount }, (_, i) =>
    station(`soak-${i}`, {
      name: `Soak ${i}`,
      baseUrl: fakes.newapi.origin,
      cookie: fakes.newapi.session,
      newApiUser: String(fakes.newapi.userId),
      refreshIntervalSec: 15,
    }),
  );
  // The refresh engine's shortest wait between passes is 15 seconds.
  return appStore({ stations, settings: { globalRefreshIntervalSec: 15, widgetEnabled: false, alwaysOnTop: false } });
}

// The parts of ΣPSS in MiB over the program's process tree, with the number of processes counted.
function treeMemory(pid) {
  const processes = processTree(pid);
  const sums = Object.fromEntries(parts.map((part) => [part, 0]));
  for (const p of processes) {
    const rollup = smapsRollup(p);
    for (const part of parts)
      sums[part] += Number(new RegExp(`^${part}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024;
  }
  return { sums, processes: processes.length };
}

function slopePerHour(samples, part) {
  const n = samples.length;
  if (n < 2) return Number.NaN;
  const mx = samples.reduce((s, p) => s + p.minute, 0) / n;
  const my = samples.reduce((s, p) => s + p[part], 0) / n;
  const num = samples.reduce((s, p) => s + (p.minute - mx) * (p[part] - my), 0);
  const den = samples.reduce((s, p) => s + (p.minute - mx) ** 2, 0);
  return (num / den) * 60;
}

async function mainWindowShown(program) {
  return (await program.windowStack('^Quorvella$')).length === 1;
}

const fakes = await startFakes();
const program = new Program({ store: soakStore(fakes), loopback: true });
try {
  await program.start();
  // The widget is off, so the program shows the main window at start.
  const main = await program.page('/index.html');
  await main.waitForFunction(() => document.body.innerText.includes('Soak 0'), { timeout: 30000 });
  if (!(await mainWindowShown(program))) throw new Error('the main window is not shown');
  await program.browser.disconnect();
  program.browser = undefined;

  const samples = [];
  const started = Date.now();
  for (let minute = 0; minute <= minutes; ++minute) {
    const wait = started + minute * 60_000 - Date.now();
    if (wait > 0) await sleep(wait);
    if (program.child.exitCode !== null) throw new Error(`the program ended during the soak:\n${program.output}`);
    const { sums, processes } = treeMemory(program.child.pid);
    samples.push({ minute, ...sums });
    const refreshes = (await fakes.requests('newapi', '/api/user/self')).length;
    console.log(
      `minute ${minute}: ΣPSS ${sums.Pss.toFixed(1)} MiB (anonymous ${sums.Pss_Anon.toFixed(1)}, ` +
        `file ${sums.Pss_File.toFixed(1)}, shared memory ${sums.Pss_Shmem.toFixed(1)}) over ${processes} processes; ` +
        `${refreshes} balance requests so far`,
    );
  }
  if (!(await mainWindowShown(program))) throw new Error('the main window was closed during the soak');
  const settled = samples.filter((s) => s.minute >= warmUpMinutes);
  const growth = (part) => slopePerHour(settled, part).toFixed(2);
  console.log(
    `growth after the first ${warmUpMinutes} minutes: ${growth('Pss')} MiB per hour ` +
      `(from ${settled[0].Pss.toFixed(1)} to ${settled.at(-1).Pss.toFixed(1)} MiB; goal < 5 MiB per hour); ` +
      `anonymous ${growth('Pss_Anon')}, file ${growth('Pss_File')}, shared memory ${growth('Pss_Shmem')} MiB per hour`,
  );
} finally {
  await program.stop();
  await fakes.stop();
}
