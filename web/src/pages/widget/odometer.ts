import { isolated, oneLine } from '../../shared/outside-text';
import { fixedAmount } from '../../shared/fixed-amount';

/** A character part, or a digit; the currency symbol, an outside text, is drawn as a run of its own. */
export type OdometerPart =
  | { key: string; kind: 'char'; char: string }
  | { key: string; kind: 'outside'; char: string }
  | { key: string; kind: 'digit'; digit: number };

/**
 * Splits an amount into the odometer's parts, with a unit after it (万, 亿) for a short form. Digits are keyed by
 * their place, so the same place keeps its element from one value to the next and rolls instead of being redrawn.
 */
export function odometerParts(value: number, symbol: string, fractionDigits: number, unit = ''): OdometerPart[] {
  const fixed = fixedAmount(Number.isFinite(value) ? value : 0, fractionDigits);
  const negative = fixed.startsWith('-');
  const [integer, fraction = ''] = (negative ? fixed.slice(1) : fixed).split('.');
  const digitOrChar = (key: string, char: string): OdometerPart =>
    char >= '0' && char <= '9' ? { key, kind: 'digit', digit: Number(char) } : { key, kind: 'char', char };
  const integerParts: OdometerPart[] = [];
  const places = integer.length;
  for (let i = 0; i < places; i++) {
    const place = places - 1 - i;
    integerParts.push(digitOrChar(`int-${place}`, integer[i]));
    if (place > 0 && place % 3 === 0) integerParts.push({ key: `sep-${place}`, kind: 'char', char: ',' });
  }
  const parts: OdometerPart[] = [];
  if (negative) parts.push({ key: 'sign', kind: 'char', char: '-' });
  parts.push({ key: 'currency', kind: 'outside', char: oneLine(symbol) });
  parts.push(...integerParts);
  if (fractionDigits > 0) {
    parts.push({ key: 'dot', kind: 'char', char: '.' });
    for (let i = 0; i < fractionDigits; i++) parts.push(digitOrChar(`frac-${i}`, fraction[i] ?? '0'));
  }
  if (unit) parts.push({ key: 'unit', kind: 'char', char: unit });
  return parts;
}

/** The parts' characters joined (the accessible label); for a tooltip, `isolate` marks the symbol's run. */
export function odometerLabel(parts: OdometerPart[], isolate = false): string {
  const text = (part: OdometerPart) =>
    part.kind === 'digit' ? String(part.digit) : part.kind === 'outside' && isolate ? isolated(part.char) : part.char;
  return parts.map(text).join('');
}
