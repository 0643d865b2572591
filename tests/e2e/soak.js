// Runs the loopback program against the loopback fake stations with the shortest refresh interval and the
// main window open, and samples ΣPSS (the program and its web-engine processes) once a minute. Reports the
// growth per hour as the slope of a least-squares line through the samples after a ten-minute warm-up.
// Run through scripts/soak [minutes] (default 120).
import { startFakes } from './lib/fakes.js';
import { Program, sleep } from './lib/program.js';
import { treePssMiB } from './lib/processes.js';
import { appStore, station } from './lib/store.js';

const minutes = Number(process.argv[2] ?? 120);
const warmUpMinutes = Math.min(10, Math.floor(minutes / 3));
const stationCount = 12;

function soakStore(fakes) {
  const stations = Array.from({ length: stationCount }, (_, i) =>
    station(`soak-${i}`, { name: `Soak ${i}`, baseUrl: fakes.newapi.origin, cookie: fakes.newapi.session,
      newApiUser: String(fakes.newapi.userId), refreshIntervalSec: 15 }));
  // The refresh engine's shortest wait between passes is 15 seconds.
  return appStore({ stations, settings: { globalRefreshIntervalSec: 15, widgetEnabled: false, alwaysOnTop: false } });
}

function slopePerHour(samples) {
  const n = samples.length;
  if (n < 2) return Number.NaN;
  const mx = samples.reduce((s, p) => s + p.minute, 0) / n;
  const my = samples.reduce((s, p) => s + p.mib, 0) / n;
  const num = samples.reduce((s, p) => s + (p.minute - mx) * (p.mib - my), 0);
  const den = samples.reduce((s, p) => s + (p.minute - mx) ** 2, 0);
  return (num / den) * 60;
}

const fakes = await startFakes();
const program = new Program({ store: soakStore(fakes), loopback: true });
try {
  await program.start();
  const samples = [];
  const started = Date.now();
  for (let minute = 0; minute <= minutes; ++minute) {
    const wait = started + minute * 60_000 - Date.now();
    if (wait > 0) await sleep(wait);
    if (program.child.exitCode !== null) throw new Error(`the program ended during the soak:\n${program.output}`);
    const { mib, processes } = treePssMiB(program.child.pid);
    samples.push({ minute, mib });
    const refreshes = (await fakes.requests('newapi', '/api/user/self')).length;
    console.log(`minute ${minute}: ΣPSS ${mib.toFixed(1)} MiB over ${processes} processes; ${refreshes} balance requests so far`);
  }
  const settled = samples.filter((s) => s.minute >= warmUpMinutes);
  console.log(`growth after the first ${warmUpMinutes} minutes: ${slopePerHour(settled).toFixed(2)} MiB per hour ` +
    `(from ${settled[0].mib.toFixed(1)} to ${settled.at(-1).mib.toFixed(1)} MiB; goal < 5 MiB per hour)`);
} finally {
  await program.stop();
  await fakes.stop();
}
