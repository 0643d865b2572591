import { useLayoutEffect, useRef } from 'react';

/** The smallest type the main page draws a figure in before it takes a shorter form. */
export const smallestFigurePx = 12;

export interface FittedTextProps {
  /** The figure, then its shorter forms, longest first. */
  forms: readonly string[];
  /** The tooltip while a shorter form or a cut one is shown; the first form by default. */
  full?: string;
  /** A box that cuts its line (`truncate` or the like); its class's font size is the largest tried. */
  className: string;
}

/**
 * A one-line figure in the largest type, down to 12 px, at which it shows whole in its box; past that the first
 * shorter form that does, and the full figure as its tooltip. The text is written by the fit, not by React, so
 * that the fit can try the forms without drawing each.
 */
export function FittedText({ forms, full = forms[0], className }: FittedTextProps) {
  const ref = useRef<HTMLDivElement>(null);
  const key = forms.join('\n');
  useLayoutEffect(() => {
    const box = ref.current;
    if (!box) return;
    const fit = () => {
      const overflows = () => box.scrollWidth > box.clientWidth;
      box.style.fontSize = '';
      const largest = parseFloat(getComputedStyle(box).fontSize) || smallestFigurePx;
      for (const text of forms) {
        box.textContent = text;
        box.style.fontSize = '';
        if (!overflows()) break;
        // Widths scale with the size: one measure gives the size that fits, then a pixel less while rounding cuts.
        let size = Math.max(smallestFigurePx, Math.floor((largest * box.clientWidth) / box.scrollWidth));
        box.style.fontSize = `${size}px`;
        while (overflows() && size > smallestFigurePx) box.style.fontSize = `${--size}px`;
        if (!overflows()) break;
      }
      box.title = box.textContent === full && !overflows() ? '' : full;
    };
    fit();
    // The main page's figures are as wide as the window lets them be. The window's resize, not an observer of the
    // box: inside a card the box changes size as the card's body comes into view, and an observer's fit there would
    // run into the observers' loop limit.
    let frame = 0;
    const refit = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(fit);
    };
    window.addEventListener('resize', refit);
    return () => {
      window.removeEventListener('resize', refit);
      cancelAnimationFrame(frame);
    };
    // The forms are compared by their text: a new list of the same figures needs no fit.
  }, [key, full]);
  return <div ref={ref} className={className} />;
}
