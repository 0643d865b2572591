import type { CSSProperties } from 'react';
import { compactAmount } from '../../shared/compact-money';
import { odometerLabel, odometerParts } from './odometer';
import { SHORT_FORM_DIGITS, type ShortLevel } from './useFittedFontSize';

export interface WidgetOdometerProps {
  value: number;
  symbol?: string;
  fractionDigits?: number;
  className?: string;
  /** A shorter form, for a place too narrow for the whole figure, which is then the tooltip (see ShortLevel). */
  level?: ShortLevel;
  /** For a place too narrow even for the shortest form: the parts drawn before "…"; the whole figure's the tooltip. */
  cutAfter?: number | null;
}

const glyphs = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];

/** An amount whose digits roll to their new values. */
export function WidgetOdometer({
  value,
  symbol = '$',
  fractionDigits = 2,
  className = '',
  level = 0,
  cutAfter = null,
}: WidgetOdometerProps) {
  const whole = odometerParts(value, symbol, fractionDigits);
  const shortDigits = level > 0 ? Math.min(fractionDigits, SHORT_FORM_DIGITS[level - 1]) : 0;
  const short = level > 0 ? compactAmount(value, shortDigits) : null;
  const parts = short ? odometerParts(short.value, symbol, shortDigits, short.unit) : whole;
  const drawn = cutAfter === null ? parts : parts.slice(0, cutAfter);
  return (
    <span
      className={`widget-odometer ${className}`.trim()}
      aria-label={odometerLabel(parts)}
      title={short || cutAfter !== null ? odometerLabel(whole, true) : undefined}
    >
      {drawn.map((part) =>
        part.kind === 'char' ? (
          <span key={part.key} className="widget-odometer-char">
            {part.char}
          </span>
        ) : part.kind === 'outside' ? (
          <bdi key={part.key} className="widget-odometer-char">
            {part.char}
          </bdi>
        ) : (
          <span key={part.key} className="widget-odometer-digit" aria-hidden="true">
            <span className="widget-odometer-digit-track" style={{ '--digit-index': part.digit } as CSSProperties}>
              {glyphs.map((glyph) => (
                <span key={glyph} className="widget-odometer-glyph">
                  {glyph}
                </span>
              ))}
            </span>
          </span>
        ),
      )}
      {cutAfter !== null && <span className="widget-odometer-char">…</span>}
    </span>
  );
}
