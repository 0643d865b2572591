/** An amount with `digits` decimals; one that rounds to zero has no minus, so -0.004 reads 0.00, not -0.00. */
export function fixedAmount(amount: number, digits = 2): string {
  const text = amount.toFixed(digits);
  return /^-[0.]+$/.test(text) ? text.slice(1) : text;
}
