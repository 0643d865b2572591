// The main window driven by the keyboard alone: what has the focus, and Tab until it is somewhere.
import assert from 'node:assert/strict';

// What has the focus: its tag, name and text, the card and the dialog it is in, and the ring it shows. Runs in the
// page.
export function focusedElement() {
  const element = document.activeElement;
  if (!element || element === document.body) return null;
  const style = getComputedStyle(element);
  return {
    tag: element.tagName,
    label: element.getAttribute('aria-label'),
    text: element.textContent.trim(),
    card: element.closest('[data-station-id]')?.getAttribute('data-station-id') ?? null,
    dialog: element.closest('[role="dialog"][aria-modal="true"]')?.getAttribute('aria-label') ?? null,
    ring: element.matches(':focus-visible')
      ? `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`
      : 'none',
  };
}

export function keyboardOn(page) {
  const focused = () => page.evaluate(focusedElement);
  // Presses Tab (Shift+Tab with `back`) until the focus is on what `wanted` accepts; every stop on the way is kept.
  async function tabTo(what, wanted, limit = 60, { back = false } = {}) {
    const path = [];
    for (let i = 0; i < limit; ++i) {
      if (back) await chord('Shift', 'Tab');
      else await page.keyboard.press('Tab');
      const now = await focused();
      path.push(now);
      if (now && wanted(now)) return { now, path };
    }
    assert.fail(`Tab never reached ${what}: ${JSON.stringify(path.map((f) => f && (f.label || f.text)))}`);
  }
  // Presses `key` with the modifier held.
  async function chord(modifier, key) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  }
  return { focused, tabTo, chord };
}
