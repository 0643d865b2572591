// The widget's panel and capsule as a user sees them at the windows' own sizes, with a demanding store (totals over
// 20 million in three currencies, twelve stations of long names, balances up to 9,999,999.99) and with its huge
// variant (balances up to 123,456,789,012.34, more failed stations): every total and every balance readable, whole
// at 9 px or more or in its short form with the whole figure as its tooltip, the listed rows in one type size, each
// listed name with its start in view, and no odometer showing the edge of a glyph beside its digit. The pictures go
// to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demandingStore } from '../lib/demanding-store.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { press } from '../lib/views.js';

// A figure as the page draws it: its label, its tooltip, whether its box cuts it, and its type size. In a page.
function readFigure(e, box = e) {
  return {
    label: e.getAttribute('aria-label') ?? e.textContent,
    title: e.getAttribute('title'),
    cut: e.scrollWidth > e.clientWidth || e.getBoundingClientRect().right > box.getBoundingClientRect().right + 0.5,
    px: parseFloat(getComputedStyle(e).fontSize),
  };
}

// Readable: not cut, at 9 px or more, and in a short form (万, 亿) only with the whole figure as its tooltip.
const readable = (figure) => ({
  ...figure,
  cut: false,
  px: Math.max(9, figure.px),
  title: /[万亿]$/.test(figure.label) ? (figure.title ?? 'the whole figure') : figure.title,
});

for (const huge of [false, true]) {
  const storeName = huge ? 'a store of huge balances' : 'a demanding store';
  const shot = (name) => `widget-${huge ? 'huge' : 'demanding'}-${name}`;
  describe(`the widget with ${storeName}`, { timeout: 120000 }, () => {
    const program = new Program({
      store: demandingStore({ huge, settings: { widgetEnabled: true } }),
    });
    let widget;

    before(async () => {
      await program.start();
      widget = await program.page('/windows/widget.html');
    });
    after(() => program.stop());

    const settled = () =>
      until('the entrance animations ended', () =>
        widget.evaluate(() =>
          document
            .getAnimations()
            .every((a) => a.playState === 'finished' || a.effect?.getTiming().iterations === Infinity),
        ),
      );

    // Holds the surface at the rest step of its float, so two pictures taken one after the other match.
    const holdFloat = (held) =>
      widget.evaluate((h) => {
        document.getElementById('float-held')?.remove();
        if (!h) return;
        const style = document.createElement('style');
        style.id = 'float-held';
        style.textContent = '[data-widget-surface] { transform: translateY(0px) !important; }';
        document.head.append(style);
      }, held);

    // The odometers (by their labels) that show ink of a glyph other than their digits at `scale` device pixels per
    // pixel: a picture of each with only the other glyphs drawn must equal one with no glyph drawn at all.
    async function glyphEdges(scale) {
      const odometers = await widget.evaluate(() =>
        [...document.querySelectorAll('.widget-odometer')].map((e) => {
          const r = e.getBoundingClientRect();
          const x = Math.floor(r.left);
          const y = Math.floor(r.top);
          const clip = { x, y, width: Math.ceil(r.right) - x, height: Math.ceil(r.bottom) - y };
          return { label: e.getAttribute('aria-label'), clip };
        }),
      );
      const draw = (glyphs) =>
        widget.evaluate((g) => {
          for (const track of document.querySelectorAll('.widget-odometer-digit-track')) {
            const digit = Number(track.style.getPropertyValue('--digit-index'));
            [...track.children].forEach((glyph, i) => {
              glyph.style.visibility = g === 'none' || (g === 'others' && i === digit) ? 'hidden' : '';
            });
          }
        }, glyphs);
      const pictures = async () => {
        const shots = [];
        for (const { clip } of odometers)
          shots.push(Buffer.from(await widget.screenshot({ clip: { ...clip, scale } })));
        return shots;
      };
      await draw('others');
      const others = await pictures();
      await draw('none');
      const none = await pictures();
      await draw('all');
      return odometers.filter((_, i) => !others[i].equals(none[i])).map((o) => o.label);
    }

    async function noGlyphEdges() {
      await settled();
      await holdFloat(true);
      try {
        assert.deepEqual(await glyphEdges(1), [], 'at 1×');
        assert.deepEqual(await glyphEdges(3), [], 'at 3×');
      } finally {
        await holdFloat(false);
      }
    }

    it('shows every total and every listed balance readable, the rows in one type size', async () => {
      await until('the panel with its stations', () =>
        widget.evaluate(() => innerWidth === 210 && document.querySelectorAll('[data-row="station"]').length === 6),
      );
      await settled();
      const seen = await widget.evaluate((read) => {
        const readFigure = new Function(`return ${read}`)();
        const totals = [...document.querySelectorAll('[data-total] .widget-odometer')].map((e) =>
          readFigure(e, e.closest('[data-total]')),
        );
        const rows = [...document.querySelectorAll('[data-row="station"]')].map((row) => {
          const [, name, value] = row.children;
          // The room the name's first two characters and the ellipsis take in its own font.
          const start = Array.from(name.textContent);
          const probe = document.createElement('span');
          probe.style.cssText = `position: absolute; visibility: hidden; white-space: pre; font: ${getComputedStyle(name).font}`;
          probe.textContent = start.length <= 2 ? name.textContent : `${start.slice(0, 2).join('')}…`;
          document.body.append(probe);
          const needed = probe.getBoundingClientRect().width;
          probe.remove();
          return {
            ...readFigure(value, row),
            nameStart: name.getBoundingClientRect().width + 0.01 >= needed,
            nameSize: getComputedStyle(name).fontSize,
          };
        });
        return { totals, rows };
      }, readFigure.toString());
      await saveScreenshot(widget, shot('panel'));
      const rowSizes = new Set(seen.rows.map((r) => `${r.px} ${r.nameSize}`));
      assert.equal(rowSizes.size, 1, `one type size for every row: ${[...rowSizes]}`);
      assert.deepEqual(seen, {
        totals: seen.totals.map(readable),
        rows: seen.rows.map((r) => ({ ...readable(r), nameStart: true })),
      });
      if (huge) {
        // The largest figures take their short forms; the failed stations show their mark, and no figure claims 0.
        assert.ok(
          seen.totals.every((t) => /亿$/.test(t.label) && t.title),
          JSON.stringify(seen.totals),
        );
        assert.ok(seen.rows.some((r) => r.label === '!') && !seen.rows.some((r) => r.label === '$0.00'));
      } else {
        assert.deepEqual(
          seen.totals.map((t) => t.label),
          ['¥20,099,989.97', '$11,234,570.23'],
        );
      }
    });

    // The glyph-edge pictures are the demanding store's check.
    if (!huge)
      it('shows no edge of a neighbouring glyph in any digit of the panel, at 1× and 3×', () => noGlyphEdges());

    it('shows every balance of the capsule readable, with no edge of a neighbouring glyph', async () => {
      await press(widget, '收起为胶囊');
      await until('the capsule with its stations', () =>
        widget.evaluate(() => innerWidth === 148 && document.querySelectorAll('[data-slot="station"]').length === 4),
      );
      await settled();
      const slots = await widget.evaluate(
        (read) =>
          [...document.querySelectorAll('[data-slot="station"]')].map((slot) =>
            new Function(`return ${read}`)()(slot.lastElementChild.firstElementChild, slot),
          ),
        readFigure.toString(),
      );
      await saveScreenshot(widget, shot('capsule'));
      assert.deepEqual(slots, slots.map(readable));
      if (!huge) await noGlyphEdges();
    });
  });
}
