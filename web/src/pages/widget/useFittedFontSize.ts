import { useLayoutEffect, useRef, useState } from 'react';
import { refitOnWidthChange } from './refit-on-width-change';
import { COMPACT_FRACTION_DIGITS } from '../../shared/compact-money';

/** The smallest type the widget draws a figure in; a figure wider than that takes a shorter form. */
export const SMALLEST_FIGURE_PX = 9;

/**
 * How short a figure is drawn: 0 whole, then in 万 or 亿 with 2, 1 and no decimals (`SHORT_FORM_DIGITS[level - 1]`).
 */
export type ShortLevel = 0 | 1 | 2 | 3;
export const SHORT_FORM_DIGITS = COMPACT_FRACTION_DIGITS;

/** The next shorter form, or the same when there is none. */
export const shorter = (level: ShortLevel): ShortLevel => Math.min(level + 1, 3) as ShortLevel;

// The largest font size at which a content this wide at `largest` px fits `room`, in whole pixels like the rest of
// the widget's type. Widths in em scale with the size, so the measure at one size gives the size that fits.
export function fittedFontSize(largest: number, naturalWidth: number, room: number): number {
  if (naturalWidth <= room || naturalWidth <= 0) return largest;
  return Math.max(1, Math.floor((largest * room) / naturalWidth));
}

/**
 * A ref for a box whose first child, a figure, gets the largest font size up to `largest` px at which it fits the
 * box's width; while it would need less than 9 px, `level` moves on to a shorter form, fitted the same way.
 * Measured again when `text` changes and when the box's width changes.
 */
export function useFittedFontSize<T extends HTMLElement>(largest: number, text: string) {
  const ref = useRef<T>(null);
  // The form found for the figure `text`, so a new figure starts whole.
  const [found, setFound] = useState<{ text: string; level: ShortLevel }>({ text: '', level: 0 });
  const level = found.text === text ? found.level : 0;
  useLayoutEffect(() => {
    const box = ref.current;
    const line = box?.firstElementChild;
    if (!box || !line) return;
    const fit = () => {
      box.style.fontSize = `${largest}px`;
      let size = fittedFontSize(largest, line.scrollWidth, box.clientWidth);
      box.style.fontSize = `${size}px`;
      // Glyph widths round to whole device pixels: a pixel less until it fits.
      while (line.scrollWidth > box.clientWidth && size > 1) {
        size -= 1;
        box.style.fontSize = `${size}px`;
      }
      if (size < SMALLEST_FIGURE_PX && shorter(level) !== level) setFound({ text, level: shorter(level) });
    };
    // A wider box may hold the whole figure again.
    return refitOnWidthChange(box, fit, () => (level > 0 ? setFound({ text: '', level: 0 }) : fit()));
  }, [largest, text, level]);
  return { ref, level };
}
