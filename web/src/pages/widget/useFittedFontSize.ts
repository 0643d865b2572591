import { useLayoutEffect, useRef } from 'react';

// The largest font size at which a content this wide at `largest` px fits `room`, in whole pixels: an odometer's
// digit is a window 1 em high onto a column of glyphs, and at a fractional em the next glyph's edge shows in it.
// Widths in em scale with the size, so the measure at one size gives the size that fits.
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
    fit();
    if (typeof ResizeObserver === 'undefined') return;
    let width = box.clientWidth;
    const observer = new ResizeObserver(() => {
      if (box.clientWidth === width) return;
      width = box.clientWidth;
      fit();
    });
    observer.observe(box);
    return () => observer.disconnect();
  }, [largest, text]);
  return ref;
}
