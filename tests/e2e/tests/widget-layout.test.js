// The widget's panel and capsule as a user sees them at the windows' own sizes, with a demanding store (totals over
// 20 million in three currencies, twelve stations of long names, balances up to 9,999,999.99): every total and every
// balance shown whole, each listed name with its start in view, and no odometer showing the edge of a glyph beside
// its digit. The pictures go to build/e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demandingStore } from '../lib/demanding-store.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { press } from '../lib/views.js';

describe('the widget with a demanding store', { timeout: 120000 }, () => {
  const program = new Program({
    store: demandingStore({ settings: { widgetEnabled: true } }),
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
      for (const { clip } of odometers) shots.push(Buffer.from(await widget.screenshot({ clip: { ...clip, scale } })));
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

  it('shows every total and every listed balance whole', async () => {
    await until('the panel with its stations', () =>
      widget.evaluate(() => innerWidth === 210 && document.querySelectorAll('[data-row="station"]').length === 6),
    );
    await settled();
    const seen = await widget.evaluate(() => {
      const whole = (e) => e.scrollWidth <= e.clientWidth;
      const totals = [...document.querySelectorAll('[data-total] .widget-odometer')].map((e) => ({
        total: e.getAttribute('aria-label'),
        whole: whole(e),
      }));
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
          value: value.getAttribute('aria-label') ?? value.textContent,
          whole: whole(value) && value.getBoundingClientRect().right <= row.getBoundingClientRect().right + 0.5,
          nameStart: name.getBoundingClientRect().width + 0.01 >= needed,
        };
      });
      return { totals, rows };
    });
    await saveScreenshot(widget, 'widget-demanding-panel');
    assert.deepEqual(seen, {
      totals: [
        { total: '¥20,099,989.97', whole: true },
        { total: '$11,234,570.23', whole: true },
      ],
      rows: seen.rows.map((r) => ({ ...r, whole: true, nameStart: true })),
    });
  });

  it('shows no edge of a neighbouring glyph in any digit of the panel, at 1× and 3×', () => noGlyphEdges());

  it('shows every balance of the capsule whole, with no edge of a neighbouring glyph', async () => {
    await press(widget, '收起为胶囊');
    await until('the capsule with its stations', () =>
      widget.evaluate(() => innerWidth === 148 && document.querySelectorAll('[data-slot="station"]').length === 4),
    );
    await settled();
    const slots = await widget.evaluate(() =>
      [...document.querySelectorAll('[data-slot="station"]')].map((slot) => {
        const value = slot.lastElementChild.firstElementChild;
        return {
          value: value.getAttribute('aria-label') ?? value.textContent,
          whole:
            value.scrollWidth <= value.clientWidth &&
            value.getBoundingClientRect().right <= slot.getBoundingClientRect().right + 0.5,
        };
      }),
    );
    await saveScreenshot(widget, 'widget-demanding-capsule');
    assert.ok(
      slots.some((s) => s.value === '$9,999,999.99'),
      JSON.stringify(slots),
    );
    assert.deepEqual(
      slots,
      slots.map((s) => ({ ...s, whole: true })),
    );
    await noGlyphEdges();
  });
});
