import { useLayoutEffect, useRef } from 'react';
import { refitOnWidthChange } from './refit-on-width-change';

// The largest font size at which a content this wide at `largest` px fits `room`, in whole pixels like the rest of
// the widget's type. Widths in em scale with the size, so the measure at one size gives the size that fits.
export function fittedFontSize(largest: number, naturalWidth: number, room: number): number {
  if (naturalWidth <= room || naturalWidth <= 0) return largest;
  return Math.max(1, Math.floor((largest * room) / naturalWidth));
}

/**
 * A ref for a box whose first child, a line that must show whole, gets the largest font size up to `largest` px
 * at which it fits the box's width. It is measured again when `text` changes and when the box's width changes.
 */
export function useFittedFontSize<T extends HTMLElement>(largest: number, text: string) {
  const ref = useRef<T>(null);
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
    };
    return refitOnWidthChange(box, fit);
  }, [largest, text]);
  return ref;
}
