import { useEffect, useRef } from 'react';

export const FLOAT_CYCLE_MS = 4800;

/**
 * The float, 4 px up and back every 4.8 s on an ease-in-out curve in each half, as the times (share of the cycle)
 * at which the curve reaches the next whole pixel and the offset from then on. An endless CSS animation keeps the
 * web engine drawing sixty frames a second for as long as the widget is shown (about 60 % of a core here); these
 * steps draw only when the drawn position changes, eight frames a cycle.
 */
export const FLOAT_STEPS: ReadonlyArray<readonly [at: number, offsetPx: number]> = [
  [0, 0],
  [0.123, -1],
  [0.2132, -2],
  [0.2868, -3],
  [0.377, -4],
  [0.623, -3],
  [0.7132, -2],
  [0.7868, -1],
  [0.877, 0],
];

/** The step at a share `t` (0 ≤ t < 1) of the cycle. */
export function floatStepAt(t: number): number {
  let i = 0;
  while (i + 1 < FLOAT_STEPS.length && FLOAT_STEPS[i + 1][0] <= t) i++;
  return i;
}

function motionReduced(): boolean {
  // The sheet keeps animations where the page asked for them (force-motion) despite the system's setting.
  if (document.documentElement.classList.contains('force-motion')) return false;
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

/**
 * Floats the element while it is mounted, through its own transform: a property its descendants do not inherit, so
 * a step restyles this one element only (the odometers below it hold hundreds).
 */
export function useFloatSoft<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  useEffect(() => {
    const element = ref.current;
    if (!element || motionReduced()) return;
    const start = performance.now();
    let timer: ReturnType<typeof setTimeout>;
    const step = () => {
      const elapsed = (performance.now() - start) % FLOAT_CYCLE_MS;
      const i = floatStepAt(elapsed / FLOAT_CYCLE_MS);
      element.style.transform = `translateY(${FLOAT_STEPS[i][1]}px)`;
      const next = i + 1 < FLOAT_STEPS.length ? FLOAT_STEPS[i + 1][0] * FLOAT_CYCLE_MS : FLOAT_CYCLE_MS;
      timer = setTimeout(step, Math.max(1, next - elapsed));
    };
    step();
    return () => clearTimeout(timer);
  }, []);
  return ref;
}
