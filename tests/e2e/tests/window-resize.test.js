// The frameless main window resized from its edges and corners with the real pointer under Xvfb, which has no window
// manager: the program resizes the window itself, never below 340 × 520, and the page follows. The header still
// moves the window, presses just inside the strips still reach the page, and the widget has no strips.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demandingStore } from '../lib/demanding-store.js';
import { Program, sleep, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { invoke } from '../lib/views.js';

const titles = { main: 'Quorvella', widget: 'Quorvella · 摘要' };
const minimum = { width: 340, height: 520 };

describe('the main window resized from its edges', { timeout: 180000 }, () => {
  const program = new Program({ store: demandingStore() });
  let main;
  before(async () => {
    await program.start();
    main = await program.page('/windows/index.html');
  });
  after(() => program.stop());

  const rectOf = (title) => until(`${title} on screen`, async () => (await program.visibleWindows())[title]);
  const at = (x, y) => [String(Math.round(x)), String(Math.round(y))];

  // Presses the left button at `from`, moves by `by` in a few steps as a hand would, and lets go: once `held` is
  // true when given. A move the page starts comes with its call, which on a busy machine arrives after a quick
  // hand would have let go (the program starts no move then): a hand holds on until the window follows.
  async function drag([x, y], [dx, dy], { held = null, what = 'the window' } = {}) {
    await program.xdotool('mousemove', ...at(x, y), 'mousedown', '1');
    await sleep(150);
    for (let step = 1; step <= 4; ++step) {
      await program.xdotool('mousemove', ...at(x + (dx * step) / 4, y + (dy * step) / 4));
      await sleep(50);
    }
    if (held) await until(`${what} under the pointer`, held);
    await program.xdotool('mouseup', '1');
  }

  // Until the main window has `expected` as its rectangle and the page has its size.
  async function mainAt(expected, what) {
    const matches = (r) => ['x', 'y', 'width', 'height'].every((k) => r?.[k] === expected[k]);
    await until(`${what}: the main window at ${JSON.stringify(expected)}`, async () =>
      matches((await program.visibleWindows())[titles.main]),
    ).catch(async (e) => {
      assert.fail(`${e.message}; it is at ${JSON.stringify((await program.visibleWindows())[titles.main])}`);
    });
    const inner = () => main.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    await until(`${what}: the page at the window's size`, async () => {
      const { width, height } = await inner();
      return width === expected.width && height === expected.height;
    }).catch(async (e) => assert.fail(`${e.message}; the page is ${JSON.stringify(await inner())}`));
  }

  it('leaves a press on the edge of the widget to its page, which drags it', async () => {
    const widget = await program.page('/windows/widget.html');
    await until('the widget docked', async () => (await rectOf(titles.widget)).x === 8);
    const before = await rectOf(titles.widget);
    await widget.evaluate(() => {
      window.__presses = [];
      window.addEventListener('mousedown', (e) => window.__presses.push(e.clientX), true);
    });
    await drag([before.x + before.width - 2, before.y + before.height / 2], [80, 40], {
      what: 'the widget',
      held: async () => {
        const r = await rectOf(titles.widget);
        return r.x === before.x + 80 && r.y === before.y + 40;
      },
    });
    assert.deepEqual(await widget.evaluate(() => window.__presses), [before.width - 2]);
    // Moved by the page, it docks at the left edge again, as large as it was.
    const after = await until('the widget docked again', async () => {
      const r = await rectOf(titles.widget);
      return r.x === 8 && r.y !== before.y && r;
    });
    assert.deepEqual([after.width, after.height], [before.width, before.height]);
    assert.deepEqual(await invoke(widget, 'show_main_window'), { ok: true, value: null });
  });

  it('moves by its header at the size it has', async () => {
    const start = await rectOf(titles.main);
    const title = await main.$eval('header h1', (h) => {
      const r = h.getBoundingClientRect();
      return { x: r.left + 10, y: r.top + r.height / 2 };
    });
    const to = { x: 300, y: 20 };
    await drag([start.x + title.x, start.y + title.y], [to.x - start.x, to.y - start.y], {
      what: 'the main window',
      held: async () => {
        const r = await rectOf(titles.main);
        return r.x === to.x && r.y === to.y;
      },
    });
    await mainAt({ ...to, width: 390, height: 720 }, 'moved');
  });

  it('keeps the point pressed under the pointer when the pointer moved on before the page asked to move', async () => {
    // A busy page: each press holds it for 300 ms before its own handlers run and ask the program to move the window.
    await main.evaluate(() => {
      window.__busyPress = () => {
        const end = performance.now() + 300;
        while (performance.now() < end);
      };
      window.addEventListener('mousedown', window.__busyPress, true);
    });
    // There and back, so the window ends where it began.
    for (const [dx, dy] of [
      [60, 30],
      [-60, -30],
    ]) {
      const start = await rectOf(titles.main);
      const title = await main.$eval('header h1', (h) => {
        const r = h.getBoundingClientRect();
        return { x: r.left + 10, y: r.top + r.height / 2 };
      });
      const [x, y] = [start.x + title.x, start.y + title.y];
      const to = { x: start.x + dx, y: start.y + dy };
      // Press and move in one go: the pointer is there long before the page's call to move the window comes in.
      await program.xdotool('mousemove', ...at(x, y), 'mousedown', '1', 'mousemove', ...at(x + dx, y + dy));
      await until('the main window under the pointer', async () => {
        const r = await rectOf(titles.main);
        return r.x === to.x && r.y === to.y;
      }).finally(() => program.xdotool('mouseup', '1'));
      await mainAt({ ...to, width: 390, height: 720 }, `moved by ${dx}, ${dy} in one go`);
    }
    await main.evaluate(() => window.removeEventListener('mousedown', window.__busyPress, true));
  });

  it('grows and shrinks from its edges and corners', async () => {
    const right = (r) => [r.x + r.width - 2, r.y + r.height / 2];
    const bottom = (r) => [r.x + r.width / 2, r.y + r.height - 2];
    const corner = (r) => [r.x + r.width - 2, r.y + r.height - 2];
    const topLeft = (r) => [r.x + 1, r.y + 1];
    const cases = [
      { name: 'right edge out', grab: right, by: [170, 30], size: { width: 560, height: 720 } },
      { name: 'bottom edge out', grab: bottom, by: [-40, 50], size: { width: 560, height: 770 } },
      { name: 'corner in', grab: corner, by: [-100, -130], size: { width: 460, height: 640 } },
      { name: 'corner past the minimum', grab: corner, by: [-400, -400], size: minimum },
      { name: 'right edge past the minimum', grab: right, by: [-120, 0], size: minimum },
      { name: 'bottom edge past the minimum', grab: bottom, by: [0, -150], size: minimum },
      { name: 'corner out again', grab: corner, by: [220, 240], size: { width: 560, height: 760 } },
      // The top strip lies over the header, which would move the window: here it resizes, the bottom-right stays.
      { name: 'top-left corner', grab: topLeft, by: [-40, -10], size: { width: 600, height: 770 }, moves: true },
    ];
    for (const { name, grab, by, size, moves = false } of cases) {
      const start = await rectOf(titles.main);
      await drag(grab(start), by);
      const [x, y] = moves ? [start.x + by[0], start.y + by[1]] : [start.x, start.y];
      await mainAt({ x, y, ...size }, name);
    }
    await saveScreenshot(main, 'main-resized-600x770');
  });

  it('leaves a press just inside the right strip to the page, and takes one on it', async () => {
    const start = await rectOf(titles.main);
    await main.evaluate(() => {
      window.__presses = [];
      window.addEventListener('mousedown', (e) => window.__presses.push(e.clientX), true);
    });
    const y = start.y + start.height * 0.6;
    await program.xdotool('mousemove', ...at(start.x + start.width - 10, y), 'click', '1');
    await until('the page pressed', () => main.evaluate(() => window.__presses.length === 1));
    assert.deepEqual(await main.evaluate(() => window.__presses), [start.width - 10]);
    await program.xdotool('mousemove', ...at(start.x + start.width - 3, y), 'click', '1');
    // A click with a second one after it: once the page has that, the first one was handled (and not given to it).
    await program.xdotool('mousemove', ...at(start.x + start.width - 12, y), 'click', '1');
    await until('the page pressed again', () => main.evaluate(() => window.__presses.length === 2));
    assert.deepEqual(await main.evaluate(() => window.__presses), [start.width - 10, start.width - 12]);
    await mainAt(start, 'clicked');
  });
});
