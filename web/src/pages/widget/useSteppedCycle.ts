import { useEffect, useRef } from 'react';

/**
 * An endless cycle as the times (share of the cycle, rising from 0) at which a drawn value changes and the value
 * from then on. An endless CSS animation keeps the web engine drawing sixty frames a second for as long as the
 * widget is shown (about half a core here); steps draw only when the drawn value changes.
 */
export type CycleSteps = ReadonlyArray<readonly [at: number, value: number]>;

/** The step at a share `t` (0 ≤ t < 1) of the cycle. */
export function stepAt(steps: CycleSteps, t: number): number {
  let i = 0;
  while (i + 1 < steps.length && steps[i + 1][0] <= t) i++;
  return i;
}

function motionReduced(): boolean {
  // The sheet keeps animations where the page asked for them (force-motion) despite the system's setting.
  if (document.documentElement.classList.contains('force-motion')) return false;
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

/**
 * Runs the cycle on the element while it is mounted, from a timer that wakes at each step, drawing each step's value
 * with `draw`; without motion the element keeps its own style.
 */
export function useSteppedCycle<T extends HTMLElement>(
  cycleMs: number,
  steps: CycleSteps,
  draw: (element: T, value: number) => void,
) {
  const ref = useRef<T>(null);
  useEffect(() => {
    const element = ref.current;
    if (!element || motionReduced()) return;
    const start = performance.now();
    let timer: ReturnType<typeof setTimeout>;
    const step = () => {
      const elapsed = (performance.now() - start) % cycleMs;
      const i = stepAt(steps, elapsed / cycleMs);
      draw(element, steps[i][1]);
      const next = i + 1 < steps.length ? steps[i + 1][0] * cycleMs : cycleMs;
      timer = setTimeout(step, Math.max(1, next - elapsed));
    };
    step();
    return () => clearTimeout(timer);
  }, [cycleMs, steps, draw]);
  return ref;
}
