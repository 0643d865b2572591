// Memory of the running program: the proportional set size summed over its process and every descendant
// (the web engine's processes).
import { readFileSync, readdirSync } from 'node:fs';

export function processTree(pid) {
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

export function pssKiB(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

// ΣPSS in MiB of the program and its descendants, with the number of processes counted.
export function treePssMiB(pid) {
  const processes = processTree(pid);
  return { mib: processes.reduce((sum, p) => sum + pssKiB(p), 0) / 1024, processes: processes.length };
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
