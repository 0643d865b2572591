import { describe, expect, it } from 'vitest';
import { FLOAT_STEPS, floatStepAt } from '../../../src/pages/widget/useFloatSoft';

// cubic-bezier(0.42, 0, 0.58, 1): the progress at a share x of the time, found on the curve's parameter.
function easeInOut(x: number): number {
  const at = (s: number, a: number, b: number) => 3 * (1 - s) ** 2 * s * a + 3 * (1 - s) * s * s * b + s ** 3;
  let lo = 0;
  let hi = 1;
  for (let k = 0; k < 60; k++) {
    const mid = (lo + hi) / 2;
    if (at(mid, 0.42, 0.58) < x) lo = mid;
    else hi = mid;
  }
  return at(lo, 0, 1);
}

// The float as a CSS animation would draw it: 4 px up in the first half of the cycle, back in the second.
function eased(t: number): number {
  return t < 0.5 ? -4 * easeInOut(t / 0.5) : -4 * (1 - easeInOut((t - 0.5) / 0.5));
}

describe('the widget float in whole-pixel steps', () => {
  it('stays within half a pixel of the eased curve at every millisecond of the cycle', () => {
    for (let ms = 0; ms < 4800; ms++) {
      const t = ms / 4800;
      expect(Math.abs(FLOAT_STEPS[floatStepAt(t)][1] - eased(t))).toBeLessThanOrEqual(0.501);
    }
  });

  it('draws only when the position changes, and rests at the top and bottom', () => {
    for (let i = 1; i < FLOAT_STEPS.length; i++) {
      expect(FLOAT_STEPS[i][0]).toBeGreaterThan(FLOAT_STEPS[i - 1][0]);
      expect(Math.abs(FLOAT_STEPS[i][1] - FLOAT_STEPS[i - 1][1])).toBe(1);
    }
    expect(FLOAT_STEPS[floatStepAt(0.5)][1]).toBe(-4);
    expect(FLOAT_STEPS[floatStepAt(0.9999)][1]).toBe(0);
  });
});
