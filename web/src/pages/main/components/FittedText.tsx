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
 * shorter form that does, and the full figure as its tooltip. React draws the first form, so a figure that fits
 * costs one measure and no change; the fit writes the others itself, and new forms draw a new box.
 */
export function FittedText({ forms, full = forms[0], className }: FittedTextProps) {
  return <FittedBox key={forms.join('\n')} forms={forms} full={full} className={className} />;
}

function FittedBox({ forms, full, className }: Required<FittedTextProps>) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const box = ref.current;
    if (!box) return;
    const overflows = () => box.scrollWidth > box.clientWidth;
    const fit = () => {
      if (box.style.fontSize || box.textContent !== forms[0]) {
        box.style.fontSize = '';
        box.textContent = forms[0];
      }
      if (!overflows()) {
        box.removeAttribute('title');
        return;
      }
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
      box.title = full;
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
    // The forms' text is the box's key: within one box they stay the same.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [full]);
  return (
    <div ref={ref} className={className}>
      {forms[0]}
    </div>
  );
}
