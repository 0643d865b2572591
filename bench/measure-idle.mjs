// Measures the CPU time the running program uses while the widget is shown with its figures and nothing refreshes:
// the program and every web-engine process under it, over a window of wall time (default 60 s), as a share of one
// core; the busiest threads are listed. Run through scripts/measure-idle [seconds] [waiting].
//
// Three stations in two currencies, one of them failed, with their figures in the store; they are disabled, so no
// refresh ever runs and nothing but the widget's own drawing can use the CPU. With "waiting", the third station was
// never refreshed instead of failed, so the widget's counter shows "同步中" with its pulsing dot. The DevTools
// connection is closed before the window opens, as a user's program has none.
import { readFileSync, readdirSync } from 'node:fs';
import { Program, sleep, until } from '../tests/e2e/lib/program.js';
import { processTree } from '../tests/e2e/lib/processes.js';
import { appStore, snapshot, station } from '../tests/e2e/lib/store.js';

const seconds = Number(process.argv[2] ?? 60);
const waiting = process.argv[3] === 'waiting';
if (process.argv[3] !== undefined && !waiting) throw new Error(`unknown case ${process.argv[3]}: only "waiting"`);
const settleSeconds = 10;
const ticksPerSecond = 100; // USER_HZ on Linux

// utime + stime in clock ticks, and the name, of a /proc stat file.
function cpuOf(statPath) {
  try {
    const stat = readFileSync(statPath, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return {
      name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
      ticks: Number(fields[11]) + Number(fields[12]),
    };
  } catch {
    return undefined; // ended meanwhile
  }
}

// CPU ticks of every thread of the tree, by "pid/tid".
function threadTicks(pid) {
  const out = new Map();
  for (const p of processTree(pid)) {
    let tids = [];
    try {
      tids = readdirSync(`/proc/${p}/task`);
    } catch {
      continue;
    }
    const processName = cpuOf(`/proc/${p}/stat`)?.name ?? '?';
    for (const tid of tids) {
      const cpu = cpuOf(`/proc/${p}/task/${tid}/stat`);
      if (cpu) out.set(`${p}/${tid}`, { ...cpu, processName });
    }
  }
  return out;
}

const stations = [
  station('idle-usd', { name: '美元站点一个很长的名字', enabled: false }),
  station('idle-cny', { name: 'Second relay', enabled: false }),
  station('idle-failed', { name: '失败站点', enabled: false }),
];
const snapshots = [
  snapshot('idle-usd', 123456789.12),
  snapshot('idle-cny', 98765.43, { currency: 'CNY' }),
  ...(waiting ? [] : [snapshot('idle-failed', 0, { status: 'failed' })]),
];
const program = new Program({ store: appStore({ stations, snapshots, settings: { widgetEnabled: true } }) });
try {
  await program.start();
  const widget = await program.page('/windows/widget.html');
  await until(
    'the widget shows its stations',
    () => widget.evaluate(() => document.body.innerText.includes('3 个中转站')),
    30000,
  );
  await program.browser.disconnect();
  program.browser = undefined;
  await sleep(settleSeconds * 1000);

  const before = threadTicks(program.child.pid);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const after = threadTicks(program.child.pid);
  const wall = (Date.now() - t0) / 1000;
  if (program.child.exitCode !== null) throw new Error(`the program ended during the measurement:\n${program.output}`);

  const rows = [];
  for (const [key, a] of after)
    rows.push({ key, name: `${a.processName}:${a.name}`, ticks: a.ticks - (before.get(key)?.ticks ?? 0) });
  const total = rows.reduce((sum, r) => sum + r.ticks, 0);
  const share = (ticks) => ((ticks / ticksPerSecond / wall) * 100).toFixed(2);
  console.log(
    `idle CPU over ${wall.toFixed(1)} s, widget shown${waiting ? ' with a station waiting' : ''}, nothing refreshing: ` +
      `${share(total)} % of one core ` +
      `for the whole process tree (${new Set(rows.map((r) => r.key.split('/')[0])).size} processes; goal at most 2 %)`,
  );
  for (const r of rows.sort((x, y) => y.ticks - x.ticks).slice(0, 8))
    if (r.ticks > 0) console.log(`  ${share(r.ticks).padStart(6)} %  ${r.name} (${r.key})`);
} catch (error) {
  console.error(`${error.message}\nprogram output:\n${program.output ?? ''}`);
  process.exitCode = 1;
} finally {
  await program.stop();
}
