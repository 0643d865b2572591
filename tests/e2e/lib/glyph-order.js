// Where glyphs stand on the screen, read from their own boxes in a page. Each helper runs inside the page (passed to
// `page.evaluate`, or rebuilt there from its source text), so each stands alone and uses nothing outside itself.

// Whether a symbol's element stands left of the figure's first digit after it.
export function symbolFirst(symbolElement) {
  const range = document.createRange();
  range.selectNodeContents(symbolElement);
  const symbol = [...range.getClientRects()];
  let next = symbolElement.nextSibling;
  while (next && !/\d/.test(next.textContent)) next = next.nextSibling;
  if (!next || symbol.length === 0) return false;
  const digitRange = document.createRange();
  if (next.nodeType === Node.TEXT_NODE) {
    const at = next.textContent.search(/\d/);
    digitRange.setStart(next, at);
    digitRange.setEnd(next, at + 1);
  } else digitRange.selectNode(next);
  const digit = digitRange.getBoundingClientRect();
  return symbol.every((r) => r.right <= digit.left + 0.5);
}

// What of a sentence stands out of its reading order: `element` holds the sentence's own text and, as child
// elements, runs of outside words. Each glyph of the sentence must stand after the one before it (to its right on the
// same line, or on a later line), and every box of a run after the glyph before the run and before the one after it.
// Answers the places out of order, as "a before b" texts; none when the sentence reads in order.
export function outOfOrder(element) {
  const pieces = [];
  for (const node of element.childNodes) {
    const range = document.createRange();
    if (node.nodeType !== Node.TEXT_NODE) {
      range.selectNodeContents(node);
      pieces.push({ text: node.textContent, boxes: [...range.getClientRects()].filter((r) => r.width > 0) });
      continue;
    }
    const text = node.textContent;
    for (let at = 0; at < text.length;) {
      const end = at + (text.codePointAt(at) > 0xffff ? 2 : 1);
      range.setStart(node, at);
      range.setEnd(node, end);
      const boxes = [...range.getClientRects()].filter((r) => r.width > 0);
      if (!/\s/.test(text.slice(at, end)) && boxes.length > 0) pieces.push({ text: text.slice(at, end), boxes });
      at = end;
    }
  }
  // Box b reads after box a: on a later line, or on the same line and not left of it.
  const after = (a, b) => b.top >= a.bottom - 1 || (Math.abs(b.top - a.top) < a.height / 2 && b.left >= a.right - 0.5);
  const problems = [];
  for (let i = 1; i < pieces.length; i += 1) {
    const [before, next] = [pieces[i - 1], pieces[i]];
    if (!next.boxes.every((b) => before.boxes.every((a) => after(a, b))))
      problems.push(`${before.text} before ${next.text}`);
  }
  return problems;
}
