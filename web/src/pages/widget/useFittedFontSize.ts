import { useLayoutEffect, useRef, useState } from 'react';
import { refitOnWidthChange } from './refit-on-width-change';
import { figureWidth, partsBeforeCut } from './figure-measure';
import { COMPACT_FRACTION_DIGITS, shortFormDigits } from '../../shared/compact-money';

/** The smallest type the widget draws a figure in; a figure wider than that takes a shorter form. */
export const SMALLEST_FIGURE_PX = 9;
/** The smallest type a figure with no shorter form left is drawn in; one too wide for it there is cut with "…". */
export const LEAST_FIGURE_PX = 8;

/**
 * How short a figure is drawn: 0 whole, then in 万 or 亿 with 2, 1 and no decimals (`SHORT_FORM_DIGITS[level - 1]`).
 */
export type ShortLevel = 0 | 1 | 2 | 3;
export const SHORT_FORM_DIGITS = COMPACT_FRACTION_DIGITS;

/** The amount's next shorter form that shows at least 99 % of it, or the same level when there is none. */
export function shorter(level: ShortLevel, amount: number): ShortLevel {
  const digits = shortFormDigits(amount);
  const next = ([1, 2, 3] as const).find((l) => l > level && digits.includes(SHORT_FORM_DIGITS[l - 1]));
  return next ?? level;
}

// The largest font size at which a content this wide at `largest` px fits `room`, in whole pixels like the rest of
// the widget's type. Widths in em scale with the size, so the measure at one size gives the size that fits.
export function fittedFontSize(largest: number, naturalWidth: number, room: number): number {
  if (naturalWidth <= room || naturalWidth <= 0) return largest;
  return Math.max(1, Math.floor((largest * room) / naturalWidth));
}

/**
 * A ref for a box whose first child, a figure, gets the largest font size up to `largest` px at which it fits the
 * box's width; while it would need less than 9 px, `level` moves on to a shorter form of `amount`, fitted the same
 * way; the shortest one takes the size it fits at, but never less than 8 px: too wide there, `cutAfter` is the
 * number of its parts drawn before a "…". Measured again when `text` changes and when the box's width changes.
 */
export function useFittedFontSize<T extends HTMLElement>(largest: number, text: string, amount: number) {
  const ref = useRef<T>(null);
  // The form found for the figure `text`, so a new figure starts whole.
  const [found, setFound] = useState<{ text: string; level: ShortLevel; cutAfter: number | null }>({
    text: '',
    level: 0,
    cutAfter: null,
  });
  const level = found.text === text ? found.level : 0;
  const cutAfter = found.text === text ? found.cutAfter : null;
  useLayoutEffect(() => {
    const box = ref.current;
    const line = box?.firstElementChild;
    if (!box || !line) return;
    const fit = () => {
      if (cutAfter !== null) {
        box.style.fontSize = `${LEAST_FIGURE_PX}px`;
        return;
      }
      box.style.fontSize = `${largest}px`;
      const room = box.getBoundingClientRect().width;
      let size = fittedFontSize(largest, figureWidth(line), room);
      box.style.fontSize = `${size}px`;
      // Glyph widths round to whole device pixels: a pixel less until it fits.
      while (figureWidth(line) > room && size > 1) {
        size -= 1;
        box.style.fontSize = `${size}px`;
      }
      const next = shorter(level, amount);
      if (size < SMALLEST_FIGURE_PX && next !== level) {
        setFound({ text, level: next, cutAfter: null });
      } else if (size < LEAST_FIGURE_PX) {
        box.style.fontSize = `${LEAST_FIGURE_PX}px`;
        setFound({ text, level, cutAfter: partsBeforeCut(line, room) });
      }
    };
    // A wider box may hold the whole figure again.
    return refitOnWidthChange(box, fit, () =>
      level > 0 || cutAfter !== null ? setFound({ text: '', level: 0, cutAfter: null }) : fit(),
    );
    // The amount is part of `text`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [largest, text, level, cutAfter]);
  return { ref, level, cutAfter };
}
