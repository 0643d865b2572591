import { textRuns } from '../../../shared/outside-text';

/** The smallest type the main page draws a figure in before it takes a shorter form. */
const smallestFigurePx = 12;

/** Draws a form into its box, each isolated run of it (a currency symbol) as a `<bdi>` of its own. */
export function drawForm(box: HTMLElement, text: string) {
  box.replaceChildren(
    ...textRuns(text).map((run) => {
      if (!run.isolated) return run.text;
      const bdi = document.createElement('bdi');
      bdi.textContent = run.text;
      return bdi;
    }),
  );
}

interface Figure {
  box: HTMLElement;
  forms: readonly string[];
  full: string;
  /** -1 while the first form fits at full size, else the first form that fits at 12 px or more; null: measure. */
  need: number | null;
  /** The form drawn now. */
  shown: number;
}

// Whether the text runs out of its box. The scroll width is a whole number of pixels: a text a fraction of a pixel
// too wide, which the box cuts with its ellipsis, reads as fitting there, so the text's own width decides. Both
// widths are the drawn ones: a tile that pops in is scaled down while it is measured, its text and its box alike.
function overflows(box: HTMLElement): boolean {
  if (box.scrollWidth > box.clientWidth) return true;
  const text = document.createRange();
  text.selectNodeContents(box);
  const [place] = box.getClientRects();
  return place !== undefined && text.getBoundingClientRect().width > place.width;
}

// Draws the form at the largest size, down to 12 px, at which it fits; answers whether it does. The shortest form
// goes on below 12 px until it fits: a figure is drawn small rather than cut.
function drawFitted(figure: Figure, index: number): boolean {
  const { box } = figure;
  // No write to a box that is as React drew it: a figure that fits costs its one measure.
  if (box.style.fontSize) box.style.fontSize = '';
  if (figure.shown !== index) drawForm(box, figure.forms[index]);
  figure.shown = index;
  if (!overflows(box)) return true;
  const largest = parseFloat(getComputedStyle(box).fontSize) || smallestFigurePx;
  const smallest = index === figure.forms.length - 1 ? 1 : smallestFigurePx;
  // Widths scale with the size: one measure gives the size that fits, then a pixel less while rounding cuts.
  let size = Math.max(smallest, Math.floor((largest * box.clientWidth) / box.scrollWidth));
  box.style.fontSize = `${size}px`;
  while (overflows(box) && size > smallest) box.style.fontSize = `${--size}px`;
  return !overflows(box);
}

function measure(figure: Figure) {
  if (figure.box.hasAttribute('title')) figure.box.removeAttribute('title');
  if (drawFitted(figure, 0) && figure.box.style.fontSize === '') {
    figure.need = -1;
    return;
  }
  const last = figure.forms.length - 1;
  let index = 0;
  while (index < last && !drawFitted(figure, index)) index++;
  figure.need = index;
}

/**
 * The figures of one list (the overview's tiles, the cards): each is drawn in the largest type, down to 12 px, at
 * which it shows whole; those that do not fit at full size all take one form, the shortest any of them needs, so a
 * figure in 亿 never stands beside a shrunk whole one. A figure that is not whole carries the full one as tooltip.
 * A figure is measured when it joins and again when the window changes size; the others are drawn again only when
 * the shared form changes.
 */
export class FigureList {
  private figures = new Set<Figure>();
  private level = 0;
  private frame = 0;
  private readonly refit = () => {
    cancelAnimationFrame(this.frame);
    this.frame = requestAnimationFrame(() => {
      for (const figure of this.figures) figure.need = null;
      this.fit();
    });
  };

  /** Adds a figure whose box React drew with its first form; answers its removal. */
  add(box: HTMLElement, forms: readonly string[], full: string): () => void {
    const figure: Figure = { box, forms, full, need: null, shown: 0 };
    // The main page's figures are as wide as the window lets them be. The window's resize, not an observer of the
    // boxes: inside a card a box changes size as the card's body comes into view, and an observer's fit there
    // would run into the observers' loop limit.
    if (this.figures.size === 0) window.addEventListener('resize', this.refit);
    this.figures.add(figure);
    this.fit();
    return () => {
      this.figures.delete(figure);
      if (this.figures.size === 0) {
        window.removeEventListener('resize', this.refit);
        cancelAnimationFrame(this.frame);
      }
      this.fit();
    };
  }

  private fit() {
    for (const figure of this.figures) if (figure.need === null) measure(figure);
    let level = 0;
    for (const figure of this.figures) level = Math.max(level, figure.need ?? 0);
    const changed = level !== this.level;
    this.level = level;
    for (const figure of this.figures) {
      if (figure.need === null || figure.need < 0) continue;
      const index = Math.min(level, figure.forms.length - 1);
      if (changed || figure.shown !== index) drawFitted(figure, index);
      figure.box.title = figure.full;
    }
  }
}
