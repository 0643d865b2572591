// The widget with names and figures at its edges, by the keyboard alone: an Arabic name shows its first letters and
// the cut mark (the row's ellipsis once ate what the six-character cut kept, "...."), a balance of 5e16 "TOKENS"
// is drawn at 8 px or more and ends with "…" where it does not fit whole, in the capsule, the panel's total and its
// station row (it was cut with no mark, at 5 px in the capsule; the row's overran the row), the
// focus stays on the toggle after Enter collapses or expands the widget, and the main window opened from it has its
// first control focused. Pictures go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { focusedElement, keyboardOn } from '../lib/keyboard.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, settled } from '../lib/screenshots.js';
import { appStore, snapshot, station } from '../lib/store.js';

const arabic = 'محطة الترحيل الكبرى';
const tokensWhole = 'TOKENS50,000,000,000,000,000.00';
const store = appStore({
  stations: [station('ar', { name: arabic, enabled: false }), station('tokens', { name: 'Tokens 站', enabled: false })],
  snapshots: [snapshot('ar', 1234.5, { currency: 'USD' }), snapshot('tokens', 5e16, { currency: 'TOKENS' })],
  settings: { widgetEnabled: true, alwaysOnTop: false },
});

// Each name and figure of the widget as drawn, the stations' (`rows`) and the panel's totals (`totals`): the name's
// text and where its first letter and the end of its box lie, the figure's label, its tooltip, its type size,
// whether its parts reach past the box it is drawn in and whether it ends with "…". In the page.
function readWidget() {
  const visible = (element, box) => {
    const r = element.getBoundingClientRect();
    const b = box.getBoundingClientRect();
    return r.width > 0 && r.left >= b.left - 0.5 && r.right <= b.right + 0.5;
  };
  const readFigure = (figure) => {
    const parts = [...figure.children];
    return {
      label: figure.getAttribute('aria-label'),
      title: figure.getAttribute('title'),
      px: parseFloat(getComputedStyle(figure).fontSize),
      partsInside: parts.every((p) => visible(p, figure.parentElement)),
      endsCut: parts.at(-1)?.textContent === '…',
    };
  };
  const rows = [...document.querySelectorAll('[data-row="station"], [data-slot="station"]')].map((row) => {
    const name = row.querySelector('span.truncate');
    const range = document.createRange();
    range.setStart(name.firstChild, 0);
    range.setEnd(name.firstChild, 1);
    const first = range.getBoundingClientRect();
    const box = name.getBoundingClientRect();
    return {
      name: name.textContent,
      firstLetterShown: first.width > 0 && first.left >= box.left - 0.5 && first.right <= box.right + 0.5,
      nameDirection: getComputedStyle(name).direction,
      ...readFigure(row.querySelector('.widget-odometer')),
    };
  });
  const totals = [...document.querySelectorAll('[data-total] .widget-odometer')].map(readFigure);
  return { rows, totals };
}

// A figure drawn at 8 px or more inside its box, whole or in a short form, or cut with "…" and the whole figure
// (`whole`, without the symbol's isolation marks) as its tooltip.
function assertFigure(figure, whole, what) {
  const shown = JSON.stringify(figure);
  assert.ok(figure.px >= 8 && figure.partsInside, `${what}: ${shown}`);
  if (figure.endsCut) assert.equal(figure.title?.replace(/[\u2068\u2069]/g, ''), whole, `${what}: ${shown}`);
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
  const drawn = () => widget.evaluate(readWidget);

  it('shows the Arabic name from its start with the cut mark, and the 5e16 figures at 8 px or more, cut with "…"', async () => {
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
      const {
        rows: [ar, tokens],
        totals,
      } = await drawn();
      assert.equal(ar.nameDirection, 'rtl', form);
      assert.ok(ar.name.startsWith(Array.from(arabic).slice(0, 4).join('')), `${form}: ${ar.name}`);
      // A row whose balance is cut keeps its name's first letter too.
      for (const row of [ar, tokens]) assert.ok(row.firstLetterShown, `${form}: ${row.name}'s first letter is drawn`);
      assertFigure(ar, '$1,234.50', `${form}: ${ar.name}`);
      assertFigure(tokens, tokensWhole, `${form}: ${tokens.name}`);
      // No place of the widget holds 5e16 whole, even in its shortest form.
      assert.ok(tokens.endsCut, `${form}: the 5e16 figure is cut with "…": ${JSON.stringify(tokens)}`);
      if (form === 'panel') {
        assert.equal(totals.length, 2);
        assertFigure(totals[0], '$1,234.50', 'the USD total');
        assertFigure(totals[1], tokensWhole, 'the TOKENS total');
        assert.ok(totals[1].endsCut, `the 5e16 total is cut with "…": ${JSON.stringify(totals[1])}`);
        // To the capsule by the keyboard: the focus stays on the toggle.
        await keys().tabTo('the collapse button', (f) => f.label === '收起为胶囊');
        await widget.keyboard.press('Enter');
        await until('the expand button focused', async () => (await keys().focused())?.label === '展开悬浮窗');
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
