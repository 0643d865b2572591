import { describe, expect, it } from 'vitest';
import { FLOAT_CYCLE_MS, FLOAT_STEPS } from '../../../src/pages/widget/useFloatSoft';
import { PULSE_CYCLE_MS, PULSE_STEPS } from '../../../src/pages/widget/usePulse';
import { stepAt, type CycleSteps } from '../../../src/pages/widget/useSteppedCycle';

// cubic-bezier(x1, 0, x2, 1): the progress at a share x of the time, found on the curve's parameter.
function bezier(x1: number, x2: number, x: number): number {
  const at = (s: number, a: number, b: number) => 3 * (1 - s) ** 2 * s * a + 3 * (1 - s) * s * s * b + s ** 3;
  let lo = 0;
  let hi = 1;
  for (let k = 0; k < 60; k++) {
    const mid = (lo + hi) / 2;
    if (at(mid, x1, x2) < x) lo = mid;
    else hi = mid;
  }
  return at(lo, 0, 1);
}

// Each cycle as its CSS animation would draw it: from `from` to `to` in the first half on the curve, back in the
// second; the steps move by `step` and stay within half a step of that curve.
const cycles: {
  name: string;
  steps: CycleSteps;
  cycleMs: number;
  from: number;
  to: number;
  curve: [number, number];
  step: number;
}[] = [
  {
    name: 'the float, in whole pixels',
    steps: FLOAT_STEPS,
    cycleMs: FLOAT_CYCLE_MS,
    from: 0,
    to: -4,
    curve: [0.42, 0.58],
    step: 1,
  },
  {
    name: "the waiting counter's pulse, in eighths of the opacity",
    steps: PULSE_STEPS,
    cycleMs: PULSE_CYCLE_MS,
    from: 1,
    to: 0.5,
    curve: [0.4, 0.6],
    step: 0.125,
  },
];

describe.each(cycles)('$name', ({ steps, cycleMs, from, to, curve: [x1, x2], step }) => {
  const eased = (t: number) =>
    t < 0.5 ? from + (to - from) * bezier(x1, x2, t / 0.5) : to + (from - to) * bezier(x1, x2, (t - 0.5) / 0.5);

  it('stays within half a step of the eased curve at every millisecond of the cycle', () => {
    for (let ms = 0; ms < cycleMs; ms++) {
      const t = ms / cycleMs;
      expect(Math.abs(steps[stepAt(steps, t)][1] - eased(t))).toBeLessThanOrEqual(step / 2 + 0.001);
    }
  });

  it('draws only when the value changes, by one step, and rests at both ends', () => {
    for (let i = 1; i < steps.length; i++) {
      expect(steps[i][0]).toBeGreaterThan(steps[i - 1][0]);
      expect(Math.abs(steps[i][1] - steps[i - 1][1])).toBeCloseTo(step);
    }
    expect(steps[stepAt(steps, 0)][1]).toBe(from);
    expect(steps[stepAt(steps, 0.5)][1]).toBe(to);
    expect(steps[stepAt(steps, 0.9999)][1]).toBe(from);
  });
});
