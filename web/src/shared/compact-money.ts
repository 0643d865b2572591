// A money figure too long for its place is shown in 万 or 亿 (10^4, 10^8) units; the place shows the full figure
// as its tooltip. A short form never shows more than there is: its digits are cut toward zero, never rounded, so
// 99,999,999.99 is 9999.99万 and the unit steps up only at a whole 10,000 of the smaller one. Nor does it show much
// less: a form more than 1 % below its amount is none of its forms, so 99,999.99 is 9.99万 or 9.9万, never 9万.
const units = [
  [8, '亿'],
  [4, '万'],
] as const;

/** The amount's decimal digits, as the shortest text that reads back as the same number (no exponent). */
function plainDigits(size: number): string {
  // Integers from 1e21 on print with an exponent; they have no fraction to keep.
  return size >= 1e21 ? BigInt(size).toString() : String(size);
}

/**
 * The amount in the largest unit it reaches (`power`: 8 for 亿, 4 for 万), cut toward zero to `fractionDigits`
 * decimals, or null below 10,000 (and for a value that is not a finite number). The cut works on the amount's
 * decimal text, so 11,300 is 1.13万, not the 1.12万 that dividing in binary would give.
 */
export function compactAmount(
  amount: number,
  fractionDigits: number,
): { value: number; unit: string; power: number } | null {
  const size = Math.abs(amount);
  if (!Number.isFinite(size)) return null;
  const [integer, fraction = ''] = plainDigits(size).split('.');
  const found = units.find(([power]) => integer.length > power);
  if (!found) return null;
  const [power, unit] = found;
  const point = integer.length - power;
  const digits = integer + fraction;
  // The cut has at most two decimals and well under 16 digits for any sane amount: toFixed gives it back whole.
  const value = Number(`${digits.slice(0, point)}.${digits.slice(point, point + fractionDigits)}`);
  return { value: amount < 0 ? -value : value, unit, power };
}

/** The fraction digits of the shorter forms, longest first: two decimals, one, none. */
export const COMPACT_FRACTION_DIGITS = [2, 1, 0] as const;

/** The fraction digits of the amount's short forms that show at least 99 % of it, longest first. */
export function shortFormDigits(amount: number): number[] {
  return COMPACT_FRACTION_DIGITS.filter((digits) => {
    const compact = compactAmount(amount, digits);
    return compact !== null && Math.abs(compact.value) * 10 ** compact.power >= Math.abs(amount) * 0.99;
  });
}

/** The shorter forms of a figure, each shorter than the one before. */
export function compactMoneyForms(amount: number, symbol: string): string[] {
  return shortFormDigits(amount).flatMap((digits) => {
    const compact = compactAmount(amount, digits);
    return compact ? [`${symbol}${compact.value.toFixed(digits)}${compact.unit}`] : [];
  });
}

/** Whether an amount has a shorter form (from 10,000 on). */
export function hasShortForm(amount: number): boolean {
  return compactAmount(amount, 0) !== null;
}
