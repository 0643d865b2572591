// Short figures and outside texts as a user sees them, in the widget's panel and capsule and in the main window at
// 340 × 520, 390 × 720 and 900 × 1000: 60 stations whose names start alike ("中转站 N 号"), balances just under and
// over each 万 and 亿 step in both signs, a station whose currency symbol is a right-to-left override before "$" and
// one whose symbol holds CR LF. Every short form is cut, never above the amount; within a list of the main window
// every figure that does not fit takes the same form (in the widget each the decimals its own place holds); names
// are cut to their first characters and "..", the whole name their tooltip; the override turns nothing beside it
// and the line break breaks no row. Pictures go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { symbolFirst } from '../lib/glyph-order.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, settled } from '../lib/screenshots.js';
import { appStore, snapshot, station } from '../lib/store.js';
import { invoke, press } from '../lib/views.js';

const override = '\u202e$';
const brokenSymbol = 'US\r\n$';

// Just under and over each step, and the largest balances, in both signs.
const steps = [
  9999.99, 10000, 99999999.99, 100000000, -99999999.99, 123456789.01, 999999999999.99, -10000.01, 19999.99, 0.01,
];

// The first six (the panel's rows, the capsule's first four) hold the two odd symbols and the steps in 万 and 亿.
const balances = [12.34, 99999999.99, 100000000, 123456789.01, -99999999.99, 10000];
const currencies = [override, brokenSymbol, 'CNY', 'USD', 'CNY', 'USD'];
const ids = Array.from({ length: 60 }, (_, i) => `alike-${i + 1}`);
const store = appStore({
  stations: ids.map((id, i) => station(id, { name: `中转站 ${i + 1} 号`, enabled: false })),
  snapshots: ids.map((id, i) =>
    snapshot(id, balances[i] ?? steps[i % steps.length], {
      currency: currencies[i] ?? ['CNY', 'USD'][i % 2],
      historicalConsumption: steps[(i + 3) % steps.length],
      requestCount: 1234,
    }),
  ),
  settings: { widgetEnabled: true, alwaysOnTop: false },
});

// The figures a page shows in 万 or 亿 (their text, and the whole figure of their tooltip) and the checks every
// list of them must pass: each cut from its amount, never above it, with `oneForm` one form (decimals) for the
// list. In a page.
function shortFigureProblems(figures, oneForm = true) {
  const problems = [];
  const decimals = new Set();
  for (const { text, title } of figures) {
    const short = /(-?)([\d,]+)(?:\.(\d+))?([万亿])$/.exec(text);
    if (!short) continue;
    const whole = title && /(-?)([\d,]+\.\d+)$/.exec(title.replace(/[\u2068\u2069]/g, ''));
    if (!whole) {
      problems.push(`${text}: no whole figure as tooltip (${JSON.stringify(title)})`);
      continue;
    }
    decimals.add((short[3] ?? '').length);
    // Compared as decimal digits: the cut must be the whole figure's leading digits.
    const places = short[4] === '亿' ? 8 : 4;
    const digits = whole[2].replace(/[,.]/g, '');
    const integer = whole[2].split('.')[0].replace(/,/g, '');
    const expected = `${digits.slice(0, integer.length - places)}${short[3] ? `.${digits.slice(integer.length - places, integer.length - places + short[3].length)}` : ''}`;
    if (short[1] !== whole[1] || short[2].replace(/,/g, '') + (short[3] ? `.${short[3]}` : '') !== expected)
      problems.push(`${text} is not the cut of ${title}`);
  }
  if (oneForm && decimals.size > 1)
    problems.push(`short forms with ${[...decimals].join(' and ')} decimals in one list`);
  return problems;
}

describe('short figures, names that start alike and outside texts', { timeout: 300000 }, () => {
  const program = new Program({ store });
  let widget;
  let main;

  before(async () => {
    await program.start();
    widget = await program.page('/windows/widget.html');
  });
  after(() => program.stop());

  const readRows = (selector) =>
    widget.evaluate(
      (selector, problemsOf, firstOf) => {
        const shortFigureProblems = new Function(`return ${problemsOf}`)();
        const symbolFirst = new Function(`return ${firstOf}`)();
        const rows = [...document.querySelectorAll(selector)].map((row) => {
          const name = row.querySelector('span.truncate');
          const value = row.querySelector('.widget-odometer') ?? row.lastElementChild;
          name.dispatchEvent(new PointerEvent('pointerover', { bubbles: true }));
          const currency = value.querySelector('bdi');
          return {
            name: name.textContent,
            tooltip: name.getAttribute('title'),
            nameCut: name.scrollWidth > name.clientWidth,
            value: value.getAttribute('aria-label') ?? value.textContent,
            title: value.getAttribute('title'),
            valueCut: value.scrollWidth > value.clientWidth,
            height: row.getBoundingClientRect().height,
            symbolFirst: currency ? symbolFirst(currency) : null,
          };
        });
        return {
          rows,
          problems: shortFigureProblems(
            rows.map((r) => ({ text: r.value, title: r.title })),
            false,
          ),
        };
      },
      selector,
      shortFigureProblems.toString(),
      symbolFirst.toString(),
    );

  it('lists six stations in the panel, each name its first six characters and "..", the balances cut', async () => {
    await until('the panel with its stations', () =>
      widget.evaluate(() => innerWidth === 210 && document.querySelectorAll('[data-row="station"]').length === 6),
    );
    await settled(widget, 'the panel');
    const { rows, problems } = await readRows('[data-row="station"]');
    await saveScreenshot(widget, 'widget-alike-panel');
    assert.deepEqual(problems, []);
    assert.deepEqual(
      rows.map((r) => [r.name, r.tooltip, r.valueCut]),
      ids.slice(0, 6).map((_, i) => [`中转站 ${i + 1} ..`, `中转站 ${i + 1} 号`, false]),
    );
    // The override stays with its "$", the line break shows as spaces, and every row keeps its one line.
    assert.equal(rows[0].value, `${override}12.34`);
    assert.equal(rows[0].symbolFirst, true);
    assert.match(rows[1].value, /^US {2}\$/);
    assert.ok(
      rows.every((r) => r.height <= 17),
      JSON.stringify(rows.map((r) => r.height)),
    );
    // A name gives way only beside a balance with no shorter form left: in 万 or 亿 without decimals, or none at all.
    assert.ok(
      rows.every((r) => !r.nameCut || /(\d[万亿]|\.\d\d)$/.test(r.value)),
      JSON.stringify(rows),
    );
    // The totals: cut too.
    const totals = await widget.evaluate(() =>
      [...document.querySelectorAll('[data-total] .widget-odometer')].map((e) => ({
        text: e.getAttribute('aria-label'),
        title: e.getAttribute('title'),
      })),
    );
    assert.deepEqual(await widget.evaluate(shortFigureProblems, totals, false), []);
  });

  it('lists four stations in the capsule, each name its first four characters and ".."', async () => {
    await press(widget, '收起为胶囊');
    await until('the capsule with its stations', () =>
      widget.evaluate(() => innerWidth === 148 && document.querySelectorAll('[data-slot="station"]').length === 4),
    );
    await settled(widget, 'the capsule');
    const { rows, problems } = await readRows('[data-slot="station"]');
    await saveScreenshot(widget, 'widget-alike-capsule');
    assert.deepEqual(problems, []);
    assert.deepEqual(
      rows.map((r) => [r.name, r.tooltip, r.valueCut]),
      ids.slice(0, 4).map((_, i) => ['中转站 ..', `中转站 ${i + 1} 号`, false]),
    );
    assert.equal(rows[0].symbolFirst, true);
    await press(widget, '展开悬浮窗');
  });

  for (const [width, height] of [
    [340, 520],
    [390, 720],
    [900, 1000],
  ]) {
    it(`shows the cards and the tiles at ${width} × ${height}: one cut form a list, the override in its place`, async () => {
      if (!main) {
        assert.deepEqual(await invoke(widget, 'show_main_window', {}), { ok: true, value: null });
        main = await program.page('/windows/index.html');
      }
      // The search fails until the window is on screen.
      const id = await until('the main window on screen', async () =>
        (await program.xdotool('search', '--onlyvisible', '--name', '^Quorvella$')).split(/\s+/).find(Boolean),
      );
      await program.xdotool('windowsize', id, String(width), String(height));
      await until(`the page at ${width} × ${height}`, () =>
        main.evaluate(
          (w, h, n) =>
            innerWidth === w && innerHeight === h && document.querySelectorAll('[data-station-id]').length === n,
          width,
          height,
          ids.length,
        ),
      );
      const seen = await main.evaluate(
        async (problemsOf, firstOf) => {
          const shortFigureProblems = new Function(`return ${problemsOf}`)();
          const symbolFirst = new Function(`return ${firstOf}`)();
          // A figure box: a FittedText's box, the last child of a figure or a tile line.
          const read = (box) => ({ text: box.textContent, title: box.getAttribute('title') });
          const tiles = [...document.querySelector('.stagger-children').children].slice(1, 3);
          const tileFigures = tiles.flatMap((tile) =>
            [...tile.children].slice(1).map((line) => read(line.lastElementChild)),
          );
          const cards = [...document.querySelectorAll('[data-station-id]')];
          const balances = [];
          for (const card of cards) {
            card.scrollIntoView({ block: 'nearest' });
            await new Promise((r) => requestAnimationFrame(r));
            const box = [...card.querySelectorAll('div')].find((d) => d.firstElementChild?.textContent === '余额');
            balances.push({
              ...read(box.lastElementChild),
              cut: box.lastElementChild.scrollWidth > box.lastElementChild.clientWidth,
            });
          }
          cards[0].scrollIntoView({ block: 'nearest' });
          const symbol = [...cards[0].querySelectorAll('bdi')].find((b) => b.textContent === '\u202e$');
          const name = cards[0].querySelector('span.line-clamp-2');
          name.dispatchEvent(new PointerEvent('pointerover', { bubbles: true }));
          return {
            tiles: shortFigureProblems(tileFigures),
            cards: shortFigureProblems(balances),
            cut: balances.filter((b) => b.cut).map((b) => b.text),
            firstCard: balances[0].text,
            symbolFirst: Boolean(symbol) && symbolFirst(symbol),
            secondCard: balances[1].text,
            nameTooltip: name.getAttribute('title'),
          };
        },
        shortFigureProblems.toString(),
        symbolFirst.toString(),
      );
      await saveScreenshot(main, `main-alike-overview-${width}x${height}`);
      assert.deepEqual(seen, {
        tiles: [],
        cards: [],
        cut: [],
        firstCard: `${override}12.34`,
        symbolFirst: true,
        secondCard: seen.secondCard,
        // The card's name is whole: no tooltip.
        nameTooltip: null,
      });
      assert.match(seen.secondCard, /^US {2}\$/);
    });
  }

  it('shows the detail of the station with the override: its name as the title, its figures in order', async () => {
    await main.click(`[data-station-id="${ids[0]}"]`);
    await until('the detail', () => main.evaluate(() => document.body.textContent.includes('余额趋势')));
    const seen = await main.evaluate((symbolFirstOf) => {
      const symbolFirst = new Function(`return ${symbolFirstOf}`)();
      const h1 = document.querySelector('h1');
      h1.dispatchEvent(new PointerEvent('pointerover', { bubbles: true }));
      const symbols = [...document.querySelectorAll('bdi')].filter((b) => b.textContent === '\u202e$');
      return {
        title: h1.textContent,
        tooltip: h1.getAttribute('title'),
        symbols: symbols.length,
        inOrder: symbols.every(symbolFirst),
      };
    }, symbolFirst.toString());
    await saveScreenshot(main, 'main-alike-detail-override-900x1000');
    assert.deepEqual(seen, { title: '中转站 1 号', tooltip: null, symbols: seen.symbols, inOrder: true });
    // The balance, the account figures and the statistics amount at least.
    assert.ok(seen.symbols >= 4, String(seen.symbols));
  });
});
