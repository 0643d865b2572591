import { useSteppedCycle, type CycleSteps } from './useSteppedCycle';

export const FLOAT_CYCLE_MS = 4800;

/**
 * The float, 4 px up and back every 4.8 s on an ease-in-out curve in each half, in whole pixels: the offset is
 * drawn eight times a cycle.
 */
export const FLOAT_STEPS: CycleSteps = [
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

const drawOffset = (element: HTMLElement, px: number) => {
  element.style.transform = `translateY(${px}px)`;
};

/**
 * Floats the element while it is mounted, through its own transform: a property its descendants do not inherit, so
 * a step restyles this one element only (the odometers below it hold hundreds).
 */
export function useFloatSoft<T extends HTMLElement>() {
  return useSteppedCycle<T>(FLOAT_CYCLE_MS, FLOAT_STEPS, drawOffset);
}
