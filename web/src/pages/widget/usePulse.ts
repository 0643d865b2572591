import { useSteppedCycle, type CycleSteps } from './useSteppedCycle';

export const PULSE_CYCLE_MS = 2000;

/**
 * Tailwind's pulse (opacity 1 to 0.5 and back every 2 s, cubic-bezier(0.4, 0, 0.6, 1) in each half) in eighths of
 * the opacity: drawn eight times a cycle instead of at every frame.
 */
export const PULSE_STEPS: CycleSteps = [
  [0, 1],
  [0.1201, 0.875],
  [0.212, 0.75],
  [0.288, 0.625],
  [0.3799, 0.5],
  [0.6201, 0.625],
  [0.712, 0.75],
  [0.788, 0.875],
  [0.8799, 1],
];

const drawOpacity = (element: HTMLElement, opacity: number) => {
  element.style.opacity = String(opacity);
};

/** Pulses the element's opacity while it is mounted. */
export function usePulse<T extends HTMLElement>() {
  return useSteppedCycle<T>(PULSE_CYCLE_MS, PULSE_STEPS, drawOpacity);
}
