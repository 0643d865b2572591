// A money figure too long for its place is shown in 万 or 亿 (10^4, 10^8) units; the place shows the full figure
// as its tooltip.
const units = [
  [1e8, '亿'],
  [1e4, '万'],
] as const;

/** The amount in the largest unit it reaches, or null below 10,000. */
export function compactAmount(amount: number): { value: number; unit: string } | null {
  const size = Math.abs(amount);
  for (const [scale, unit] of units) if (size >= scale) return { value: amount / scale, unit };
  return null;
}

/** The shorter forms of a figure, each shorter than the one before: two decimals, one, none. */
export function compactMoneyForms(amount: number, symbol: string): string[] {
  const compact = compactAmount(amount);
  if (!compact) return [];
  return [2, 1, 0].map((digits) => `${symbol}${compact.value.toFixed(digits)}${compact.unit}`);
}
