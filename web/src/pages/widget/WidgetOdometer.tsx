import type { CSSProperties } from 'react';
import { odometerLabel, odometerParts } from './odometer';

export interface WidgetOdometerProps {
  value: number;
  symbol?: string;
  fractionDigits?: number;
  className?: string;
}

const glyphs = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];

/** An amount whose digits roll to their new values. */
export function WidgetOdometer({ value, symbol = '$', fractionDigits = 2, className = '' }: WidgetOdometerProps) {
  const parts = odometerParts(value, symbol, fractionDigits);
  return (
    <span className={`widget-odometer ${className}`.trim()} aria-label={odometerLabel(parts)}>
      {parts.map((part) =>
        part.kind === 'char' ? (
          <span key={part.key} className="widget-odometer-char">
            {part.char}
          </span>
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
    </span>
  );
}
