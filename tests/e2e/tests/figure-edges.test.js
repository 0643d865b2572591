// Money figures at their edges as a user sees them, in the widget's panel and capsule and in the main window's tiles
// and cards at 340 × 520 and 1600 × 1200: one station of 1e15, and 200 stations whose balances run through -0.004,
// 99,999.995 元, 1e15 and -99,999,999.99 ¥. No figure is cut, none that rounds to zero shows a minus, and every short
// form shows at least 99 % of its amount and never more (each widget figure with the decimals its own place holds).
// Pictures go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, settled } from '../lib/screenshots.js';
import { appStore, snapshot, station } from '../lib/store.js';
import { invoke, press } from '../lib/views.js';

const edges = [
  [-0.004, 'USD'],
  [99999.995, '元'],
  [1e15, 'USD'],
  [-99999999.99, 'CNY'],
];

function edgeStore(balances) {
  const ids = balances.map((_, i) => `edge-${i + 1}`);
  return appStore({
    stations: ids.map((id, i) => station(id, { name: `边界站 ${i + 1}`, enabled: false })),
    snapshots: ids.map((id, i) => snapshot(id, balances[i][0], { currency: balances[i][1], requestCount: 1 })),
    settings: { widgetEnabled: true, alwaysOnTop: false },
  });
}

const stores = [
  ['one station of 1e15', 'one', [[1e15, 'USD']]],
  ['200 stations', 'many', Array.from({ length: 200 }, (_, i) => edges[i % edges.length])],
];

// What is wrong with the figures a page shows ({text, title, cut}: the figure, its tooltip, whether its place cuts
// it). Runs in the page.
function figureProblems(figures) {
  const problems = [];
  for (const { text, title, cut } of figures) {
    if (cut) problems.push(`${text} is cut`);
    if (text.includes('-') && !/[1-9]/.test(text)) problems.push(`${text}: a minus on an amount of zero`);
    const short = /([\d.,]+)([万亿])$/.exec(text);
    if (!short) continue;
    const whole = title && Math.abs(Number(title.replace(/[^\d.]/g, '')));
    if (!whole) {
      problems.push(`${text}: no whole figure as its tooltip (${JSON.stringify(title)})`);
      continue;
    }
    const shown = Number(short[1].replace(/,/g, '')) * (short[2] === '亿' ? 1e8 : 1e4);
    if (shown > whole || shown < whole * 0.99) problems.push(`${text} is not within 1 % under ${title}`);
  }
  return problems;
}

for (const [what, label, balances] of stores) {
  describe(`figures at their edges: ${what}`, { timeout: 300000 }, () => {
    const program = new Program({ store: edgeStore(balances), screen: '1920x1280' });
    let widget;
    let main;

    before(async () => {
      await program.start();
      widget = await program.page('/windows/widget.html');
    });
    after(() => program.stop());

    // The widget's figures: each odometer, cut when it runs out of its place (a row, a cell).
    const widgetFigures = () =>
      widget.evaluate(() =>
        [...document.querySelectorAll('.widget-odometer')].map((figure) => {
          const place = figure.closest('[data-row], [data-slot], [data-total]');
          // Its parts are boxes of their own, and the last one's end is the figure's.
          const end = figure.lastElementChild.getBoundingClientRect().right;
          return {
            text: figure.getAttribute('aria-label'),
            title: figure.getAttribute('title'),
            cut: end > figure.getBoundingClientRect().right + 0.01 || end > place.getBoundingClientRect().right + 0.01,
          };
        }),
      );

    // The figures once their fit has settled: a figure is fitted again in the frames after its place changed width
    // (the window's new size reaches the page after the form it draws). Their problems, should they stay.
    const fittedWidgetFigures = async (what) => {
      let figures;
      let problems;
      try {
        return await until(`${what}: the figures fitted`, async () => {
          figures = await widgetFigures();
          problems = await widget.evaluate(figureProblems, figures);
          return problems.length === 0 && figures;
        });
      } catch {
        assert.deepEqual(problems, [], JSON.stringify(figures));
      }
    };

    it('shows the panel and the capsule without a cut figure, a minus on zero or a short form under 99 %', async () => {
      const rows = Math.min(balances.length, 6);
      await until('the panel with its stations', () =>
        widget.evaluate(
          (n) => innerWidth === 210 && document.querySelectorAll('[data-row="station"] .widget-odometer').length === n,
          rows,
        ),
      );
      await settled(widget, 'the panel');
      const panel = await fittedWidgetFigures('the panel');
      await saveScreenshot(widget, `edges-${label}-widget-panel`);
      if (balances.length > 1) {
        // 99,999.995 元 keeps its decimals beside the balances that need fewer.
        assert.ok(
          panel.some((f) => /^元9\.99?万$/.test(f.text)),
          JSON.stringify(panel.map((f) => f.text)),
        );
      }

      await press(widget, '收起为胶囊');
      await until('the capsule', () =>
        widget.evaluate(
          (n) => innerWidth === 148 && document.querySelectorAll('[data-slot="station"] .widget-odometer').length === n,
          Math.min(rows, 4),
        ),
      );
      await settled(widget, 'the capsule');
      await fittedWidgetFigures('the capsule');
      await saveScreenshot(widget, `edges-${label}-widget-capsule`);
      await press(widget, '展开悬浮窗');
    });

    for (const [width, height] of [
      [340, 520],
      [1600, 1200],
    ]) {
      it(`shows the tiles and the cards at ${width} × ${height} without a cut figure or a minus on zero`, async () => {
        if (!main) {
          assert.deepEqual(await invoke(widget, 'show_main_window', {}), { ok: true, value: null });
          main = await program.page('/windows/index.html');
        }
        await until('the main window on screen', async () => (await program.visibleWindows()).Quorvella);
        await program.resizePage(main, 'Quorvella', width, height);
        await until('every card', () =>
          main.evaluate((n) => document.querySelectorAll('[data-station-id]').length === n, balances.length),
        );
        await settled(main, 'the overview');
        const seen = await main.evaluate(async () => {
          // A figure's box: a FittedText's box, the last child of a tile's line or of a card's "余额" line. Cut when
          // its text is wider than the box by any fraction of a pixel: the box's ellipsis shows then.
          const read = (box) => {
            const text = document.createRange();
            text.selectNodeContents(box);
            return {
              text: box.textContent,
              title: box.getAttribute('title'),
              cut: text.getBoundingClientRect().width > box.getBoundingClientRect().width + 0.01,
            };
          };
          const tiles = [...document.querySelector('.stagger-children').children].slice(1, 3);
          const tileFigures = tiles.flatMap((tile) =>
            [...tile.children].slice(1).map((line) => read(line.lastElementChild)),
          );
          const cards = [];
          for (const card of document.querySelectorAll('[data-station-id]')) {
            card.scrollIntoView({ block: 'nearest' });
            await new Promise((r) => requestAnimationFrame(r));
            const line = [...card.querySelectorAll('div')].find((d) => d.firstElementChild?.textContent === '余额');
            cards.push(read(line.lastElementChild));
          }
          document.querySelector('[data-station-id]').scrollIntoView({ block: 'nearest' });
          return { tileFigures, cards };
        });
        await settled(main, 'the overview at its top');
        await saveScreenshot(main, `edges-${label}-overview-${width}x${height}`);
        assert.deepEqual(await main.evaluate(figureProblems, seen.tileFigures), [], JSON.stringify(seen.tileFigures));
        assert.deepEqual(await main.evaluate(figureProblems, seen.cards), []);
      });
    }
  });
}
