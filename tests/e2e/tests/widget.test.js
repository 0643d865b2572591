// The widget on the real program against the loopback fakes: totals and states after the refresh at start,
// resizing on collapse and expand, docking to the nearer edge, and the low-balance alert that the refresh raises.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { promisify } from 'node:util';
import { startFakes } from '../lib/fakes.js';
import { Program, sleep, until } from '../lib/program.js';
import { appStore, station } from '../lib/store.js';
import { press } from '../lib/views.js';
import { saveScreenshot } from '../lib/screenshots.js';

const run = promisify(execFile);
const titles = {
  widget: 'Quorvella · 摘要',
  main: 'Quorvella',
  alert: 'Quorvella · 低余额提醒',
};

describe('the widget', { timeout: 180000 }, () => {
  let fakes;
  let program;
  let widget;

  before(async () => {
    fakes = await startFakes();
    const credentials = { cookie: `session=${fakes.newapi.session}`, newApiUser: String(fakes.newapi.userId) };
    program = new Program({
      loopback: true,
      store: appStore({
        stations: [
          station('a', { baseUrl: fakes.newapi.origin, ...credentials }),
          station('b', { baseUrl: fakes.newapi.origin, ...credentials, lowBalanceThreshold: 5 }),
          // Nothing listens on the discard port: this station's refresh fails.
          station('c', { baseUrl: 'http://127.0.0.1:9', ...credentials }),
        ],
        settings: { lowBalancePopupEnabled: true },
      }),
    });
    await program.start();
    widget = await program.page('/windows/widget.html');
  });
  after(async () => {
    await program?.stop();
    await fakes?.stop();
  });

  const window = async (title) => (await program.visibleWindows())[title];
  const windowId = async (title) =>
    (
      await run('xdotool', ['search', '--name', `^${title}$`], { env: { ...process.env, DISPLAY: program.display } })
    ).stdout
      .split(/\s+/)
      .filter(Boolean)[0];

  it('shows the totals by currency and the stations states after the refresh at start', async () => {
    const view = await until(
      'the refreshed figures',
      () =>
        widget.evaluate(() => {
          const statuses = [...document.querySelectorAll('[data-row="station"] [data-status]')].map(
            (e) => e.dataset.status,
          );
          const totals = [...document.querySelectorAll('[data-total] .widget-odometer')].map((e) =>
            e.getAttribute('aria-label'),
          );
          return (
            !statuses.includes('pending') &&
            statuses.length === 3 && { statuses, totals, text: document.body.innerText }
          );
        }),
      30000,
    );
    assert.deepEqual(view.statuses, ['ok', 'ok', 'failed']);
    assert.deepEqual(view.totals, ['$4.00']);
    assert.match(view.text, /3 个中转站/);
    const footer = await widget.evaluate(() => ({
      requests: document.querySelector('[data-counter="requests"]').textContent,
      failed: document.querySelector('.bg-red-500 + .text-red-500')?.textContent,
      low: document.querySelector('.bg-amber-400 + .text-amber-500')?.textContent,
    }));
    assert.deepEqual(footer, { requests: '84', failed: '1', low: '1' });
    await saveScreenshot(widget, 'widget-panel');
  });

  it('resizes its window when collapsed and expanded', async () => {
    await press(widget, '收起为胶囊');
    const collapsed = await until('the capsule window', async () => {
      const w = await window(titles.widget);
      return w?.width === 148 && w;
    });
    assert.equal(collapsed.height, 88);
    await saveScreenshot(widget, 'widget-capsule');
    // At the top of its float the surface stands 4 px above the window: the wordmark's glyphs stay inside.
    const wordmarkTop = await widget.evaluate(() => {
      const surface = document.querySelector('[data-widget-surface]');
      const step = surface.style.transform;
      surface.style.transform = 'translateY(-4px)';
      const mark = [...document.querySelectorAll('div')].find((d) => d.textContent === 'Quorvella');
      const glyphs = document.createRange();
      glyphs.selectNodeContents(mark);
      const top = glyphs.getBoundingClientRect().top;
      surface.style.transform = step;
      return top;
    });
    assert.ok(wordmarkTop >= 0, `the wordmark's top at ${wordmarkTop} px`);
    await press(widget, '展开悬浮窗');
    const expanded = await until('the panel window', async () => {
      const w = await window(titles.widget);
      return w?.width === 210 && w;
    });
    assert.equal(expanded.height, 194);
  });

  it('docks to the nearer edge after it was moved', async () => {
    const docked = await until(
      'the widget docked at the left edge',
      async () => (await window(titles.widget))?.x === 8,
    );
    assert.ok(docked);
    // A drag, move after move: the page drops the moves of the first 520 ms after its own snap, so a single jump
    // could fall wholly inside that window. Every step lies in the right half of the screen.
    const id = await windowId(titles.widget);
    for (let x = 700; x <= 1000; x += 30) {
      await run('xdotool', ['windowmove', id, String(x), '300'], { env: { ...process.env, DISPLAY: program.display } });
      await sleep(100);
    }
    // 1280 px wide screen: 8 px inside the right edge, the top kept.
    const moved = await until('the widget docked at the right edge', async () => {
      const w = await window(titles.widget);
      return w?.x === 1280 - 210 - 8 && w;
    });
    assert.equal(moved.y, 300);
  });

  it('raises the low-balance alert listing the station, and its button brings up the main window', async () => {
    await until('the alert window', () => window(titles.alert), 30000);
    const alert = await program.page('/windows/low-balance-alert.html');
    const rows = await until('the alert rows', () =>
      alert.evaluate(() => {
        const found = [...document.querySelectorAll('[data-alert-row]')].map((r) => r.innerText);
        return found.length > 0 && found;
      }),
    );
    assert.equal(rows.length, 1);
    assert.match(rows[0], /余额 USD2\.00|余额 \$2\.00/);
    assert.match(rows[0], /阈值 (USD|\$)5\.00/);
    assert.match(await alert.evaluate(() => document.body.innerText), /1 个站点余额不足/);
    // The subtitle's last line is no stub of a character or two.
    const lastLine = await alert.evaluate(() => {
      const subtitle = [...document.querySelectorAll('div')].find((d) => d.textContent.startsWith('正在汇总本轮'));
      const lines = new Map();
      const walker = document.createTreeWalker(subtitle, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let i = 0; i < node.length; ++i) {
          const character = document.createRange();
          character.setStart(node, i);
          character.setEnd(node, i + 1);
          const top = Math.round(character.getBoundingClientRect().top);
          lines.set(top, (lines.get(top) ?? '') + node.data[i]);
        }
      }
      return [...lines.entries()].sort(([a], [b]) => a - b).at(-1)[1];
    });
    assert.ok(lastLine.length >= 4, `the subtitle's last line: "${lastLine}"`);
    await saveScreenshot(alert, 'low-balance-alert');

    await press(alert, '打开主界面');
    const windows = await until('the main window instead of the alert', async () => {
      const w = await program.visibleWindows();
      return w[titles.main] && !w[titles.alert] && w;
    });
    assert.ok(windows[titles.main]);
  });
});
