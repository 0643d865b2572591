// The widget with names and figures at its edges, by the keyboard alone: an Arabic name shows its first letters and
// the cut mark (the row's ellipsis once ate what the six-character cut kept, "...."), a balance of 5e16 "TOKENS"
// is drawn at 8 px or more and ends with "…" where it does not fit whole (it was cut with no mark, at 5 px), the
// focus stays on the toggle after Enter collapses or expands the widget, and the main window opened from it has its
// first control focused. Pictures go to build/e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { focusedElement, keyboardOn } from '../lib/keyboard.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, settled } from '../lib/screenshots.js';
import { appStore, snapshot, station } from '../lib/store.js';

const arabic = 'محطة الترحيل الكبرى';
const store = appStore({
  stations: [station('ar', { name: arabic, enabled: false }), station('tokens', { name: 'Tokens 站', enabled: false })],
  snapshots: [snapshot('ar', 1234.5, { currency: 'USD' }), snapshot('tokens', 5e16, { currency: 'TOKENS' })],
  settings: { widgetEnabled: true, alwaysOnTop: false },
});

// Each name and figure of the widget as drawn: the name's text and where its first letter and the end of its box
// lie, the figure's drawn text, its label, its type size and whether its parts reach past its box. In the page.
function readWidget() {
  const visible = (element, box) => {
    const r = element.getBoundingClientRect();
    const b = box.getBoundingClientRect();
    return r.width > 0 && r.left >= b.left - 0.5 && r.right <= b.right + 0.5;
  };
  return [...document.querySelectorAll('[data-row="station"], [data-slot="station"]')].map((row) => {
    const name = row.querySelector('span.truncate');
    const range = document.createRange();
    range.setStart(name.firstChild, 0);
    range.setEnd(name.firstChild, 1);
    const first = range.getBoundingClientRect();
    const box = name.getBoundingClientRect();
    const figure = row.querySelector('.widget-odometer');
    const parts = [...figure.children];
    return {
      name: name.textContent,
      firstLetterShown: first.width > 0 && first.left >= box.left - 0.5 && first.right <= box.right + 0.5,
      nameDirection: getComputedStyle(name).direction,
      label: figure.getAttribute('aria-label'),
      title: figure.getAttribute('title'),
      px: parseFloat(getComputedStyle(figure).fontSize),
      partsInside: parts.every((p) => visible(p, row.querySelector('.widget-odometer').parentElement)),
      endsCut: parts.at(-1)?.textContent === '…',
    };
  });
}

describe('the widget at its edges, by the keyboard alone', { timeout: 120000 }, () => {
  const program = new Program({ store });
  let widget;

  before(async () => {
    await program.start();
    widget = await program.page('/windows/widget.html');
  });
  after(() => program.stop());

  const keys = () => keyboardOn(widget);
  const rows = () => widget.evaluate(readWidget);

  it('shows the Arabic name from its start with the cut mark, and the 5e16 figure at 8 px or more, cut with "…"', async () => {
    for (const form of ['panel', 'capsule']) {
      await until(`the ${form} with its stations`, () =>
        widget.evaluate(
          (f) =>
            document.querySelectorAll(f === 'panel' ? '[data-row="station"]' : '[data-slot="station"]').length === 2,
          form,
        ),
      );
      await settled(widget, `the ${form}`);
      await saveScreenshot(widget, `widget-edges-${form}`);
      const [ar, tokens] = await rows();
      assert.equal(ar.nameDirection, 'rtl', form);
      assert.ok(ar.name.startsWith(Array.from(arabic).slice(0, 4).join('')), `${form}: ${ar.name}`);
      assert.ok(ar.firstLetterShown, `${form}: the name's first letter is drawn`);
      // The panel's rows keep their balance at 9 px whole or short (their own fit); the capsule's slots cut.
      for (const figure of form === 'panel' ? [ar] : [ar, tokens])
        assert.ok(figure.px >= 8 && figure.partsInside, `${form}: ${JSON.stringify(figure)}`);
      // Whole or in a short form, or cut with "…" and the whole figure as its tooltip.
      assert.ok(!tokens.endsCut || (tokens.title && /^TOKENS/.test(tokens.label)), JSON.stringify(tokens));
      if (form === 'panel') {
        // To the capsule by the keyboard: the focus stays on the toggle.
        await keys().tabTo('the collapse button', (f) => f.label === '收起为胶囊');
        await widget.keyboard.press('Enter');
        await until('the expand button focused', async () => (await keys().focused())?.label === '展开悬浮窗');
      } else {
        assert.ok(tokens.endsCut, `the capsule cuts the figure with "…": ${JSON.stringify(tokens)}`);
      }
    }
    await widget.keyboard.press('Enter');
    await until('the collapse button focused', async () => (await keys().focused())?.label === '收起为胶囊');
  });

  it('opens the main window with its first control focused', async () => {
    await keys().tabTo('the main-window button', (f) => f.label === '打开主面板', 10, { back: true });
    await widget.keyboard.press('Enter');
    const main = await program.page('/windows/index.html');
    const focused = await until('a control of the main window focused', () => main.evaluate(focusedElement));
    assert.equal(focused.tag, 'BUTTON', JSON.stringify(focused));
    await saveScreenshot(main, 'widget-edges-main-opened');
  });
});
