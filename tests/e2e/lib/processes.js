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

// The memory summary of a process; empty for one that ended between the listing and the read. The program keeps
// the other processes of its user out of its memory: reading it takes the superuser's rights.
export function smapsRollup(pid) {
  try {
    return readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  } catch (e) {
    if (e.code === 'EACCES' || e.code === 'EPERM')
      throw new Error(
        `cannot read the memory of process ${pid} (${e.code}): the program refuses that; measure as root`,
      );
    return '';
  }
}

export function pssKiB(pid) {
  const m = /^Pss:\s+(\d+) kB/m.exec(smapsRollup(pid));
  return m ? Number(m[1]) : 0;
}

// ΣPSS in MiB of the program and its descendants, with the number of processes counted.
export function treePssMiB(pid) {
  const processes = processTree(pid);
  return { mib: processes.reduce((sum, p) => sum + pssKiB(p), 0) / 1024, processes: processes.length };
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
