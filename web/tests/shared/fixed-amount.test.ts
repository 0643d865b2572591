import { describe, expect, it } from 'vitest';
import { fixedAmount } from '../../src/shared/fixed-amount';

describe('fixedAmount', () => {
  // A minus only where a digit is left to carry it.
  it.each([
    [-0.004, 2, '0.00'],
    [0.004, 2, '0.00'],
    [-0, 2, '0.00'],
    [0, 2, '0.00'],
    [-0.0049, 2, '0.00'],
    [-0.006, 2, '-0.01'],
    [-0.04, 1, '0.0'],
    [-0.4, 0, '0'],
    [-0.6, 0, '-1'],
    [-12.3, 2, '-12.30'],
    [-99999999.99, 2, '-99999999.99'],
    [1e15, 2, '1000000000000000.00'],
    [Number.NaN, 2, 'NaN'],
  ])('%d with %d decimals is %j', (amount, digits, text) => expect(fixedAmount(amount, digits)).toBe(text));
});
