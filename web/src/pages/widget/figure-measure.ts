// How the widget measures a figure drawn as a row of parts (an odometer) against the room it has.

/**
 * A figure's width: where its last part ends (its scroll width is a whole number of pixels, and a fraction of a
 * pixel over it is cut); a mark's, its scroll width.
 */
export function figureWidth(line: Element): number {
  const last = line.lastElementChild;
  return last ? last.getBoundingClientRect().right - line.getBoundingClientRect().left : line.scrollWidth;
}

/** How many of a figure's parts fit `room` with a "…" after them, at the size it is drawn in. */
export function partsBeforeCut(line: Element, room: number): number {
  const mark = document.createElement('span');
  mark.className = 'widget-odometer-char';
  mark.textContent = '…';
  line.append(mark);
  const markWidth = mark.getBoundingClientRect().width;
  mark.remove();
  const left = line.getBoundingClientRect().left;
  const parts = [...line.children];
  const fitting = parts.findIndex((part) => part.getBoundingClientRect().right - left + markWidth > room);
  return Math.max(0, fitting < 0 ? parts.length : fitting);
}
