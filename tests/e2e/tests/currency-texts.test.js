// Currency texts a station may send that name an object's own machinery ("__proto__", "toString", …), stored in
// the snapshots the program loads at its start: the main page and the widget show each as the text it is, beside
// a dollar station, and neither falls to its error page.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakes } from '../lib/fakes.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { appStore, snapshot, station } from '../lib/store.js';
import { invoke } from '../lib/views.js';

const texts = ['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'valueOf'];
const errorPage = '页面出错了';

describe('currency texts that name object machinery', { timeout: 120000 }, () => {
  let fakes;
  let program;
  let widget;
  let main;

  before(async () => {
    fakes = await startFakes();
    // Disabled stations are never refreshed: the stored snapshots stay as they are.
    const ids = [...texts.keys()].map((i) => `odd${i}`);
    program = new Program({
      loopback: true,
      store: appStore({
        stations: [...ids, 'usd'].map((id) => station(id, { enabled: false })),
        snapshots: [
          ...ids.map((id, i) => snapshot(id, 12.3, { currency: texts[i], historicalConsumption: 1 })),
          snapshot('usd', 2, { currency: 'USD', historicalConsumption: 3 }),
        ],
      }),
    });
    await program.start();
    widget = await program.page('/windows/widget.html');
    main = await program.page('/windows/index.html');
  });
  after(async () => {
    await program?.stop();
    await fakes?.stop();
  });

  it('the widget lists each text as its own total and on its station row', async () => {
    const view = await until('the widget with its stations', () =>
      widget.evaluate(() => {
        const totals = [...document.querySelectorAll('[data-total] .widget-odometer')].map((e) =>
          e.getAttribute('aria-label'),
        );
        const rows = [...document.querySelectorAll('[data-row="station"]')].map(
          (e) => e.querySelector('.widget-odometer')?.getAttribute('aria-label') ?? e.textContent,
        );
        return rows.length === 6 && { totals, rows, text: document.body.innerText };
      }),
    );
    assert.ok(!view.text.includes(errorPage), view.text);
    // The panel has room for two totals: the dollars, then the first of the others in text order.
    assert.deepEqual(view.totals, ['$2.00', `${[...texts].sort((a, b) => a.localeCompare(b))[0]}12.30`]);
    assert.deepEqual(view.rows, [...texts.map((t) => `${t}12.30`), '$2.00']);
    await saveScreenshot(widget, 'widget-currency-texts');
  });

  it('the main page shows each text on its card and in the totals', async () => {
    assert.deepEqual(await invoke(widget, 'show_main_window', {}), { ok: true, value: null });
    const view = await until('the overview with its cards', () =>
      main.evaluate(() => {
        const cards = [...document.querySelectorAll('[data-station-id]')].map((e) => e.textContent);
        // A tile: its label, then one line per currency.
        const tile = (label) =>
          [...document.querySelectorAll('div')]
            .find((d) => d.firstElementChild?.textContent === label && d.children.length > 1)
            ?.querySelectorAll(':scope > div:not(:first-child)');
        const lines = (label) => [...(tile(label) ?? [])].map((e) => e.textContent);
        return (
          cards.length === 6 && {
            cards,
            balances: lines('余额'),
            spent: lines('历史消耗'),
            text: document.body.innerText,
          }
        );
      }),
    );
    assert.ok(!view.text.includes(errorPage), view.text);
    texts.forEach((t, i) => assert.ok(view.cards[i].includes(`${t}12.30`), view.cards[i]));
    assert.ok(view.cards[5].includes('$2.00'), view.cards[5]);
    // One line per text in station order, the dollars last.
    assert.deepEqual(view.balances, [...texts.map((t) => `${t}12.30`), '$2.00']);
    assert.deepEqual(view.spent, [...texts.map((t) => `${t}1.00`), '$3.00']);
    await saveScreenshot(main, 'main-currency-texts');
  });
});
