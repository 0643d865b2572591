// Runs the loopback program against the loopback fake stations with the shortest refresh interval and the
// main window open, and samples ΣPSS (the program and its web-engine processes) once a minute. Reports the
// growth per hour as the slope of a least-squares line through the samples after a ten-minute warm-up.
// Run through scripts/soak [minutes] (default 120).
import { startFakes } from './lib/fakes.js';
import { Program, sleep } from './lib/program.js';
import { treePssMiB } from './lib/processes.js';

const minutes = Number(process.argv[2] ?? 120);
const warmUpMinutes = Math.min(10, Math.floor(minutes / 3));
const stationCount = 12;

function store(fakes) {
  const now = Math.floor(Date.now() / 1000);
  const stations = Array.from({ length: stationCount }, (_, i) => ({
    id: `soak-${i}`, name: `Soak ${i}`, baseUrl: fakes.newapi.origin, cookie: fakes.newapi.session,
    newApiUser: String(fakes.newapi.userId), authMode: 'manual', loginUsername: '', loginPassword: '',
    stationType: 'newapi', enabled: true, refreshIntervalSec: 15, lowBalanceThreshold: 0, changeThreshold: 0,
    createdAt: now, updatedAt: now,
  }));
  // The refresh engine's shortest wait between passes is 15 seconds.
  const settings = { globalRefreshIntervalSec: 15, alwaysOnTop: false, autoLaunchEnabled: false, widgetEnabled: false,
    widgetAutoHideEnabled: false, lowBalancePopupEnabled: false, opacity: 0.82, statsRangeHours: 25, defaultTime: 'hour',
    refreshConcurrency: 3 };
  return { stations, settings, snapshots: [], securityNoticeAcknowledged: true, balanceHistory: [], localStationReviews: [] };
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
const program = new Program({ store: store(fakes), loopback: true });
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
