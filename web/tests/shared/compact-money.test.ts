import { describe, expect, it } from 'vitest';
import { compactAmount, compactMoneyForms, hasShortForm } from '../../src/shared/compact-money';

describe('compactMoneyForms', () => {
  // Just under and over each step, in both signs: the digits are cut, never rounded up past the unit.
  const cases: [number, string[]][] = [
    [9999.99, []],
    [-9999.99, []],
    // A form under 99 % of its amount is none of its forms: 1.1万 is 97 % of 11,300.
    [10000, ['1.00万', '1.0万', '1万']],
    [10100, ['1.01万', '1.0万', '1万']],
    [11300, ['1.13万']],
    [12345.678, ['1.23万']],
    [19999.99, ['1.99万']],
    [99999.995, ['9.99万', '9.9万']],
    [-99999.995, ['-9.99万', '-9.9万']],
    [109999.99, ['10.99万', '10.9万']],
    [999999.99, ['99.99万', '99.9万', '99万']],
    [989999.99, ['98.99万', '98.9万']],
    [1009999.99, ['100.99万', '100.9万', '100万']],
    [9999999.99, ['999.99万', '999.9万', '999万']],
    [99999999.99, ['9999.99万', '9999.9万', '9999万']],
    [-99999999.99, ['-9999.99万', '-9999.9万', '-9999万']],
    [100000000, ['1.00亿', '1.0亿', '1亿']],
    [-100000000.01, ['-1.00亿', '-1.0亿', '-1亿']],
    [123456789.01, ['1.23亿']],
    [1e15, ['10000000.00亿', '10000000.0亿', '10000000亿']],
    [123456789012.34, ['1234.56亿', '1234.5亿', '1234亿']],
    [999999999999.99, ['9999.99亿', '9999.9亿', '9999亿']],
    // No unit above 亿: it keeps growing.
    [1234567890123456, ['12345678.90亿', '12345678.9亿', '12345678亿']],
    [1e21, ['10000000000000.00亿', '10000000000000.0亿', '10000000000000亿']],
    [Number.NaN, []],
    [Number.POSITIVE_INFINITY, []],
  ];
  it.each(cases)('%d has the short forms %j', (amount, forms) => {
    expect(compactMoneyForms(amount, '')).toEqual(forms);
    expect(hasShortForm(amount)).toBe(forms.length > 0);
  });

  it('puts the symbol first, as the whole figure does', () => {
    expect(compactMoneyForms(-6221787, '$')).toEqual(['$-622.17万', '$-622.1万', '$-622万']);
  });

  it('shows at least 99 % of the amount in every form it offers', () => {
    for (let i = 0; i < 2000; i++) {
      const amount = (i % 2 ? -1 : 1) * (10000 + Math.round(1.0137 ** i * 100 + i * 7) / 100);
      for (const form of compactMoneyForms(amount, '')) {
        const scale = form.endsWith('亿') ? 1e8 : 1e4;
        expect(Math.abs(parseFloat(form)) * scale, `${amount}: ${form}`).toBeGreaterThanOrEqual(
          Math.abs(amount) * 0.99,
        );
      }
      // Two decimals always do: the first form is there for every amount from 10,000 on.
      expect(compactMoneyForms(amount, '').length, `${amount}`).toBeGreaterThan(0);
    }
  });

  it('is never above the amount in size, at any number of decimals', () => {
    // Amounts of every width from 10,000 up, both signs, with cents that binary fractions can't hold exactly.
    for (let i = 0; i < 2000; i++) {
      const amount = (i % 2 ? -1 : 1) * (10000 + Math.round(1.0137 ** i * 100 + i * 7) / 100);
      for (const digits of [2, 1, 0]) {
        const compact = compactAmount(amount, digits);
        if (!compact) continue;
        const scale = compact.unit === '亿' ? 1e8 : 1e4;
        const shown = Number(compact.value.toFixed(digits));
        expect(Math.abs(shown) * scale, `${amount} at ${digits}`).toBeLessThanOrEqual(Math.abs(amount) * (1 + 1e-12));
        // and less than one step of its last shown digit below it.
        expect(Math.abs(amount) - Math.abs(shown) * scale, `${amount} at ${digits}`).toBeLessThan(
          (scale / 10 ** digits) * (1 + 1e-9),
        );
      }
    }
  });
});
