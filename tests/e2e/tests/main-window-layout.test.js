// The main window as a user sees it, with a demanding store, at its default size and at its minimum: every total
// and card figure whole, every card name readable from its start and clear of the kind badge; a trend point hovered
// while the history shortens leaves the page standing; and the states drawn over the entrance animations (hover
// lift, the add tile's grow, the dragged card, the disabled save button) show, read from the engine's computed
// styles. Screenshots go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demandingStationIds, demandingStore, sub2apiStationId } from '../lib/demanding-store.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, settled } from '../lib/screenshots.js';
import { invoke } from '../lib/views.js';

const sizes = [
  { width: 390, height: 720 },
  { width: 340, height: 520 },
];

// Computed transforms of the hover states: lift translateY(-3px) scale(1.012), the add tile scale(1.02), the
// dragged card scale(0.99).
const lifted = 'matrix(1.012, 0, 0, 1.012, 0, -3)';
const grown = 'matrix(1.02, 0, 0, 1.02, 0, 0)';
const drawnBack = 'matrix(0.99, 0, 0, 0.99, 0, 0)';

describe('the main window with a demanding store', { timeout: 300000 }, () => {
  const store = demandingStore({ settings: { widgetEnabled: false, alwaysOnTop: false } });
  const program = new Program({ store });
  let main;

  before(async () => {
    await program.start();
    main = await program.page('/windows/index.html');
    await until('the main window shown', () => main.evaluate(() => document.visibilityState === 'visible'));
  });
  after(() => program.stop());

  const resize = ({ width, height }) => program.resizePage(main, 'Quorvella', width, height);

  // Until the entrance animations and the transitions they started have ended (endless ones go on).
  const settled = (what) =>
    until(`${what}: the animations ended`, () =>
      main.evaluate(() =>
        document
          .getAnimations()
          .every((a) => a.playState === 'finished' || a.effect?.getTiming().iterations === Infinity),
      ),
    );

  const overviewShown = () =>
    until('the overview with every card', () =>
      main.evaluate((n) => document.querySelectorAll('[data-station-id]').length === n, store.stations.length),
    );

  async function backToOverview() {
    await main.evaluate(() =>
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '总览')?.click(),
    );
    await overviewShown();
  }

  for (const size of sizes) {
    it(`shows every figure whole and the start of every name at ${size.width} × ${size.height}`, async () => {
      await resize(size);
      await overviewShown();
      await settled('the overview');
      const names = Object.fromEntries(store.stations.map((s) => [s.id, s.name]));
      const problems = await main.evaluate(async (names) => {
        const found = [];
        const overflows = (element) => element.scrollWidth > element.clientWidth;
        const describe = (element) => JSON.stringify(element.textContent);
        // The tiles: the label and every figure line of each.
        const tiles = [...document.querySelector('.stagger-children').children];
        for (const tile of tiles.slice(0, 4))
          for (const line of tile.children) if (overflows(line)) found.push(`tile line ${describe(line)} is cut`);
        const ellipsisWidth = (element) => {
          const context = document.createElement('canvas').getContext('2d');
          context.font = getComputedStyle(element).font;
          return context.measureText('…').width;
        };
        const intersects = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        for (const card of document.querySelectorAll('[data-station-id]')) {
          card.scrollIntoView({ block: 'nearest' });
          await new Promise((r) => requestAnimationFrame(r));
          const id = card.getAttribute('data-station-id');
          // The two figure boxes: a label over the figure.
          for (const box of card.querySelectorAll('div')) {
            const label = box.firstElementChild?.textContent;
            if ((label === '余额' || label === '请求') && box.children.length === 2 && overflows(box.lastElementChild))
              found.push(`${id}: ${label} ${describe(box.lastElementChild)} is cut`);
          }
          // The name: its first 8 characters inside its own box, before the room its ellipsis takes, and the box
          // clear of the badge and the refresh button.
          const name = [...card.querySelectorAll('span')].find((s) => s.textContent === names[id]);
          if (!name) {
            found.push(`${id}: no name`);
            continue;
          }
          const box = name.getBoundingClientRect();
          // The name's text, inside the run of its own the name is drawn in.
          const text = name.firstChild.firstChild;
          const range = document.createRange();
          range.setStart(text, 0);
          range.setEnd(text, Math.min(8, text.length));
          const clamped = name.scrollHeight > name.clientHeight + 1 || overflows(name);
          const lastLineTop = box.bottom - parseFloat(getComputedStyle(name).lineHeight) - 0.5;
          for (const r of range.getClientRects()) {
            const roomEnd = clamped && r.top >= lastLineTop ? box.right - ellipsisWidth(name) : box.right;
            if (
              r.left < box.left - 0.5 ||
              r.right > roomEnd + 0.5 ||
              r.top < box.top - 0.5 ||
              r.bottom > box.bottom + 0.5
            )
              found.push(`${id}: the name's first 8 characters are not all shown`);
          }
          const badge = [...card.querySelectorAll('span')].find((s) =>
            /^(NewAPI|Sub2API|DeepSeek)$/.test(s.textContent),
          );
          if (intersects(box, badge.parentElement.getBoundingClientRect()))
            found.push(`${id}: the name runs under the badge`);
        }
        document.querySelector('[data-station-id]').scrollIntoView({ block: 'nearest' });
        return [...new Set(found)];
      }, names);
      await settled('the overview at its top');
      // The product name in the header: whole, beside the header's six buttons.
      const title = await main.evaluate(() => {
        const h1 = document.querySelector('h1');
        return { text: h1.textContent, whole: h1.scrollWidth <= h1.clientWidth };
      });
      await saveScreenshot(main, `main-demanding-overview-${size.width}x${size.height}`);

      // The detail's balance in large type: whole, and clear of the review button beside it.
      await main.click(`[data-station-id="${demandingStationIds[0]}"]`);
      await until('the detail', () => main.evaluate(() => document.body.textContent.includes('余额趋势')));
      await settled('the detail');
      const balance = await main.evaluate(() => {
        const figure = [...document.querySelectorAll('div')].find(
          (d) => d.textContent === '$9999999.99' && d.classList.contains('truncate'),
        );
        const review = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('去评价'));
        const a = figure.getBoundingClientRect();
        const b = review.getBoundingClientRect();
        const overlaps = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        return { whole: figure.scrollWidth <= figure.clientWidth, clearOfReview: !overlaps };
      });
      await saveScreenshot(main, `main-demanding-detail-${size.width}x${size.height}`);
      await backToOverview();
      // Every figure card of a NewAPI station and of a Sub2API one (today's figures, across both columns): each
      // label on one line, each figure whole.
      const cut = [];
      for (const id of [demandingStationIds[0], sub2apiStationId]) {
        await main.click(`[data-station-id="${id}"]`);
        await until('the detail', () => main.evaluate(() => document.body.textContent.includes('余额趋势')));
        await settled('the detail');
        cut.push(
          ...(await main.evaluate((id) => {
            const found = [];
            const cards = [...document.querySelectorAll('.card-hover-lift')].filter((c) =>
              /^(账户数据|性能指标|使用统计|资源消耗|今日表现)/.test(c.textContent),
            );
            for (const card of cards)
              for (const row of [...card.children].slice(1)) {
                const [label, value] = row.children;
                const lines = label.getBoundingClientRect().height / parseFloat(getComputedStyle(label).lineHeight);
                if (lines > 1.5) found.push(`${id}: the label ${label.textContent} wraps`);
                if (value.scrollWidth > value.clientWidth)
                  found.push(`${id}: ${label.textContent} ${value.textContent} is cut`);
              }
            return cards.length >= 4 ? found : [`${id}: ${cards.length} figure cards`];
          }, id)),
        );
        if (id === sub2apiStationId)
          await saveScreenshot(main, `main-demanding-detail-sub2api-${size.width}x${size.height}`);
        await backToOverview();
      }
      // The pointer off the cards: a card under it at the next size would keep lifting off it and back.
      await main.mouse.move(1, 1);
      assert.deepEqual(
        { problems, balance, title, cut },
        {
          problems: [],
          balance: { whole: true, clearOfReview: true },
          title: { text: 'Quorvella', whole: true },
          cut: [],
        },
      );
    });
  }

  // The list at its top, as first shown: going back from a station scrolled it to that station's card.
  const listAtTop = () =>
    main.evaluate(() => (document.querySelector('[data-station-id]').parentElement.scrollTop = 0));

  it('shows the hover lift, the add tile grow, the dragged card and the disabled save button over the entrances', async () => {
    await resize(sizes[0]);
    await overviewShown();
    await listAtTop();
    await settled('the overview');
    const seen = {};
    const transformAfterHover = async (handle) => {
      const box = await handle.boundingBox();
      await main.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await settled('the hover transition');
      return handle.evaluate((e) => getComputedStyle(e).transform);
    };
    const tiles = await main.$$('.stagger-children > *');
    seen.hoveredTile = await transformAfterHover(tiles[0]);
    seen.hoveredAddTile = await transformAfterHover(tiles[4]);
    const first = await main.$('[data-station-id]');
    seen.hoveredCard = await transformAfterHover(first);

    // A drag with the real pointer: pressed, moved past the threshold, then held still.
    const from = await first.boundingBox();
    const start = { x: from.x + from.width / 2, y: from.y + from.height / 2 };
    const held = { x: start.x + 40, y: start.y + 60 };
    await main.mouse.move(start.x, start.y);
    await main.mouse.down();
    await main.mouse.move(start.x + 6, start.y + 6);
    await main.mouse.move(held.x, held.y);
    await until('the drag preview', () => main.$('.pointer-events-none.fixed'));
    await settled('the drag');
    seen.draggedCard = await first.evaluate((e) => ({
      opacity: getComputedStyle(e).opacity,
      transform: getComputedStyle(e).transform,
    }));
    // The preview's card at the rest of its float: how far its centre is from the pointer.
    const offset = await main.evaluate(
      (x, y) => {
        const card = document.querySelector('.pointer-events-none.fixed').firstElementChild.firstElementChild;
        for (const a of card.getAnimations()) {
          a.pause();
          a.currentTime = 0;
        }
        const r = card.getBoundingClientRect();
        return { x: r.left + r.width / 2 - x, y: r.top + r.height / 2 - y };
      },
      held.x,
      held.y,
    );
    seen.previewOnPointer = Math.abs(offset.x) <= 2 && Math.abs(offset.y) <= 2 ? true : offset;
    await saveScreenshot(main, 'main-demanding-drag');
    await main.mouse.move(start.x, start.y);
    await main.mouse.up();

    // The empty form: its save button is drawn disabled.
    await main.evaluate(() =>
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '添加中转站').click(),
    );
    const save = await until('the save button', () =>
      main
        .evaluateHandle(
          () => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '登录并开始监控') ?? null,
        )
        .then(async (h) => ((await h.evaluate((e) => e !== null)) ? h : null)),
    );
    await settled('the form');
    await saveScreenshot(main, 'main-demanding-form-empty');
    seen.emptyFormSave = await save.evaluate((b) => ({
      disabled: b.disabled,
      opacity: getComputedStyle(b).opacity,
    }));
    await main.click('h2 + button[aria-label="关闭"]');

    // The detail's figure cards lift too.
    await main.click(`[data-station-id="${store.stations[0].id}"]`);
    const statCard = await until('the account card', () =>
      main
        .evaluateHandle(
          () =>
            [...document.querySelectorAll('.card-hover-lift')].find((c) => c.textContent.startsWith('账户数据')) ??
            null,
        )
        .then(async (h) => ((await h.evaluate((e) => e !== null)) ? h : null)),
    );
    await settled('the detail');
    seen.hoveredStatCard = await transformAfterHover(statCard);
    await backToOverview();

    assert.deepEqual(seen, {
      hoveredTile: lifted,
      hoveredAddTile: grown,
      hoveredCard: lifted,
      draggedCard: { opacity: '0.6', transform: drawnBack },
      previewOnPointer: true,
      emptyFormSave: { disabled: true, opacity: '0.4' },
      hoveredStatCard: lifted,
    });
  });

  it('keeps a tile and a card hovered and lifted under a pointer resting right above its lower edge', async () => {
    await resize(sizes[0]);
    await overviewShown();
    await listAtTop();
    await main.mouse.move(1, 1);
    await settled('the overview');
    const seen = {};
    for (const [name, selector] of [
      ['tile', '.stagger-children > *'],
      ['card', '[data-station-id]'],
    ]) {
      const handle = await main.$(selector);
      const box = await handle.boundingBox();
      // A quarter pixel above the lower edge: a tall card's lift uncovers less than 2 px below it.
      const pointer = { x: box.x + box.width / 2, y: box.y + box.height - 0.25 };
      await main.mouse.move(pointer.x, pointer.y);
      await until(`the ${name} lifted`, () => handle.evaluate((e, t) => getComputedStyle(e).transform === t, lifted));
      // A resting hand still moves the pointer by a hair now and then, and each move finds what is under it: a box
      // lifted off the pointer loses the hover there, drops back under it and lifts again.
      const states = new Set();
      for (let i = 0; i < 20; ++i) {
        await main.mouse.move(pointer.x, pointer.y);
        states.add(
          await handle.evaluate(
            (e) =>
              new Promise((r) =>
                requestAnimationFrame(() => r(`${e.matches(':hover')} ${getComputedStyle(e).transform}`)),
              ),
          ),
        );
      }
      seen[name] = [...states];
      await main.mouse.move(1, 1);
    }
    assert.deepEqual(seen, { tile: [`true ${lifted}`], card: [`true ${lifted}`] });
  });

  it('keeps a lifted card of the right column from making the list scroll sideways', async () => {
    // The list has no side padding, so the lift's scale reaches past its right edge: a sideways scroll bar then took
    // 15 px of the list's height, scrolled a card at the end off a resting pointer, and the hover came and went
    // without end.
    for (const size of sizes) {
      await resize(size);
      await overviewShown();
      await main.mouse.move(1, 1);
      const handle = await main.evaluateHandle(() => {
        const cards = [...document.querySelectorAll('[data-station-id]')];
        const last = cards.at(-1);
        last.scrollIntoView({ block: 'end' });
        return cards.filter((c) => c.offsetLeft > 0).at(-1);
      });
      await settled('the overview');
      const list = await handle.evaluateHandle((card) => card.parentElement);
      const before = await list.evaluate((l) => l.clientHeight);
      const box = await handle.boundingBox();
      const pointer = { x: box.x + box.width - 2, y: box.y + box.height / 2 };
      const states = new Set();
      for (let i = 0; i < 10; ++i) {
        await main.mouse.move(pointer.x, pointer.y);
        states.add(
          await handle.evaluate(
            (e) =>
              new Promise((r) =>
                requestAnimationFrame(() =>
                  r(`${e.matches(':hover')} ${e.parentElement.clientHeight} ${e.parentElement.scrollLeft}`),
                ),
              ),
          ),
        );
      }
      await main.mouse.move(1, 1);
      assert.deepEqual([...states], [`true ${before} 0`], `${size.width} × ${size.height}`);
    }
    await resize(sizes[0]);
  });

  it('keeps the header and the views when the history shortens under a hovered trend point', async () => {
    await resize(sizes[0]);
    await overviewShown();
    // A full history of 3,000 points over the last day.
    const longest = store.stations.find((s) => s.id === demandingStationIds[0]);
    await main.click(`[data-station-id="${longest.id}"]`);
    const line = await until('the trend line', () => main.$('svg path[stroke="#3b82f6"][fill="none"]'));
    await settled('the detail');
    const chart = await (await line.evaluateHandle((p) => p.closest('svg'))).boundingBox();
    // On the newest point, at the right end of the line.
    await main.mouse.move(chart.x + chart.width - 2, chart.y + chart.height / 2);
    await until('the hovered point', () => main.$('svg circle[r="3.6"]'));
    // Its label inside the chart's frame, off the point.
    const label = await main.evaluate(() => {
      const dot = document.querySelector('svg circle[r="3.6"]').getBoundingClientRect();
      const frame = document.querySelector('svg circle[r="3.6"]').closest('svg').parentElement;
      const box = frame.getBoundingClientRect();
      const tip = frame.querySelector('.pointer-events-none').getBoundingClientRect();
      const inside =
        tip.left >= box.left - 0.5 &&
        tip.right <= box.right + 0.5 &&
        tip.top >= box.top - 0.5 &&
        tip.bottom <= box.bottom + 0.5;
      const covers = tip.left < dot.right && dot.left < tip.right && tip.top < dot.bottom && dot.top < tip.bottom;
      return { inside, offThePoint: !covers };
    });
    await saveScreenshot(main, 'main-demanding-detail-hovered');

    // Another window saves a shorter range: the history the view shows loses its newest positions.
    const widget = await program.page('/windows/widget.html');
    const { value: data } = await invoke(widget, 'get_app_data', {});
    const shorter = { ...data.settings, statsRangeHours: 1 };
    assert.equal((await invoke(widget, 'save_settings', { settings: shorter })).ok, true);
    await until('the shorter range shown, or the page gone', () =>
      main.evaluate(() => document.body.textContent.includes('近 1 小时') || !document.querySelector('h1')),
    );
    const header = () => main.evaluate(() => document.querySelector('h1')?.textContent);
    const afterShorter = {
      header: await header(),
      fallback: (await main.$('[role="alert"]')) !== null,
    };
    assert.equal((await invoke(widget, 'save_settings', { settings: data.settings })).ok, true);
    assert.deepEqual(
      { label, afterShorter },
      {
        label: { inside: true, offThePoint: true },
        afterShorter: { header: longest.name, fallback: false },
      },
    );
    await backToOverview();
    assert.equal(await header(), 'Quorvella');
  });
});

// Every money figure in view that is not readable: cut by its box, under 12 px, or in a short form (万, 亿)
// without the whole figure as its tooltip. In a page; `selector` finds the figures.
function unreadableMoney(selector) {
  return [...document.querySelectorAll(selector)]
    .filter((e) => /[$¥€]|^\d[\d.]*[万亿]?$/.test(e.textContent))
    .map((e) => {
      const px = parseFloat(getComputedStyle(e).fontSize);
      const problems = [];
      if (e.scrollWidth > e.clientWidth) problems.push('cut');
      if (px < 12) problems.push(`${px} px`);
      if (/[万亿]$/.test(e.textContent) && !/\.\d\d$/.test(e.title)) problems.push(`tooltip "${e.title}"`);
      return problems.length ? `${JSON.stringify(e.textContent)}: ${problems.join(', ')}` : null;
    })
    .filter(Boolean);
}

describe('the main window with huge balances and failed stations', { timeout: 300000 }, () => {
  const store = demandingStore({ huge: true, settings: { widgetEnabled: false, alwaysOnTop: false } });
  const program = new Program({ store });
  let main;

  before(async () => {
    await program.start();
    main = await program.page('/windows/index.html');
    await until('the main window shown', () => main.evaluate(() => document.visibilityState === 'visible'));
  });
  after(() => program.stop());

  const resize = ({ width, height }) => program.resizePage(main, 'Quorvella', width, height);
  const overviewShown = () =>
    until('the overview with every card', () =>
      main.evaluate((n) => document.querySelectorAll('[data-station-id]').length === n, store.stations.length),
    );
  const press = (text) =>
    until(`"${text}"`, () =>
      main.evaluate((t) => {
        const button = [...document.querySelectorAll('button')].find(
          (b) => (b.textContent.trim() === t || b.getAttribute('aria-label') === t) && !b.disabled,
        );
        button?.click();
        return !!button;
      }, text),
    );
  // The figures the fit writes: every block of one line that cuts its text.
  const figures = '.truncate';

  for (const size of sizes) {
    it(`shows every money figure readable at ${size.width} × ${size.height}`, async () => {
      await resize(size);
      await overviewShown();
      await settled(main, 'the overview');
      const found = await main.evaluate(
        async (read, selector) => {
          const unreadable = new Function(`return ${read}`)();
          const problems = unreadable(selector);
          for (const card of document.querySelectorAll('[data-station-id]')) {
            card.scrollIntoView({ block: 'nearest' });
            await new Promise((r) => requestAnimationFrame(r));
            problems.push(...unreadable(`[data-station-id="${card.dataset.stationId}"] ${selector}`));
          }
          return problems;
        },
        unreadableMoney.toString(),
        figures,
      );
      await saveScreenshot(main, `main-huge-overview-${size.width}x${size.height}`);

      await main.click(`[data-station-id="${demandingStationIds[0]}"]`);
      await until('the detail', () => main.evaluate(() => document.body.textContent.includes('余额趋势')));
      await settled(main, 'the detail');
      found.push(...(await main.evaluate(unreadableMoney, figures)));
      await saveScreenshot(main, `main-huge-detail-${size.width}x${size.height}`);
      // The donut's centre: the total's text inside the ring's hole.
      const centre = await main.evaluate(() => {
        const ring = document.querySelector('svg[style*="rotate(-90deg)"]');
        ring.scrollIntoView({ block: 'center' });
        const box = ring.getBoundingClientRect();
        const hole = box.width / 2 - Number(ring.querySelector('circle').getAttribute('stroke-width'));
        const label = [...ring.parentElement.querySelectorAll('div')].find((d) => d.textContent === '总计');
        const total = label.nextElementSibling.firstElementChild;
        const range = document.createRange();
        range.selectNodeContents(total);
        const text = range.getBoundingClientRect();
        const cx = box.left + box.width / 2;
        const cy = box.top + box.height / 2;
        const inside = [text.left, text.right].every((x) =>
          [text.top, text.bottom].every((y) => Math.hypot(x - cx, y - cy) <= hole + 0.5),
        );
        return { total: total.textContent, inside };
      });
      await saveScreenshot(main, `main-huge-donut-${size.width}x${size.height}`);
      await press('总览');
      await overviewShown();
      assert.deepEqual({ found, centreInside: centre.inside }, { found: [], centreInside: true }, centre.total);
    });
  }

  it('keeps a hovered card of the top row whole inside the list, and a disabled button still', async () => {
    await resize(sizes[1]);
    await overviewShown();
    await main.evaluate(() => document.querySelector('[data-station-id]').scrollIntoView({ block: 'nearest' }));
    await settled(main, 'the overview');
    const first = await main.$('[data-station-id]');
    const box = await first.boundingBox();
    await main.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await settled(main, 'the hover lift');
    const lifted = await first.evaluate((card) => {
      const list = card.parentElement.getBoundingClientRect();
      const r = card.getBoundingClientRect();
      return {
        transform: getComputedStyle(card).transform !== 'none',
        whole: r.top >= list.top && r.left >= list.left && r.right <= list.right,
      };
    });
    await saveScreenshot(main, 'main-huge-card-lifted');
    await main.mouse.move(1, 1);

    // The empty form's save button is disabled: under the pointer it keeps its size.
    await press('添加中转站');
    const save = await until('the save button', () =>
      main
        .evaluateHandle(
          () => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '登录并开始监控') ?? null,
        )
        .then(async (h) => ((await h.evaluate((e) => e !== null)) ? h : null)),
    );
    await settled(main, 'the form');
    const saveBox = await save.boundingBox();
    await main.mouse.move(saveBox.x + saveBox.width / 2, saveBox.y + saveBox.height / 2);
    await settled(main, 'the pointer on the save button');
    const disabledSave = await save.evaluate((b) => ({
      disabled: b.disabled,
      transform: getComputedStyle(b).transform,
    }));
    await main.mouse.move(1, 1);
    await main.click('h2 + button[aria-label="关闭"]');
    assert.deepEqual(
      { lifted, disabledSave },
      { lifted: { transform: true, whole: true }, disabledSave: { disabled: true, transform: 'none' } },
    );
  });

  it('shows the QR dialog whole at 340 × 520, its code and buttons on screen', async () => {
    await resize(sizes[1]);
    await press('设置');
    await press('显示二维码');
    await press('继续导出');
    for (const title of ['设置导出 key', '确认导出 key']) {
      await main.waitForFunction(
        (t) => document.querySelector('[role="dialog"]')?.getAttribute('aria-label') === t,
        {},
        title,
      );
      await main.focus('[role="dialog"] input');
      await main.keyboard.type('QR7788');
      await main.keyboard.press('Enter');
    }
    await main.waitForFunction(() => document.querySelector('[aria-label="扫码导入到手机"] canvas'));
    // The frame bar moves on at every frame of the code.
    const ticking = '[data-testid="qr-frame-bar"]';
    await settled(main, 'the QR dialog', { ticking });
    const offScreen = await main.evaluate(() => {
      const dialog = document.querySelector('[aria-label="扫码导入到手机"]');
      const onScreen = (e) => {
        const r = e.getBoundingClientRect();
        return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
      };
      return [dialog, dialog.querySelector('canvas'), ...dialog.querySelectorAll('button')]
        .filter((e) => !onScreen(e))
        .map((e) => e.tagName + (e.textContent ? ` ${e.textContent.trim()}` : ''));
    });
    await saveScreenshot(main, 'main-huge-qr-340x520', { ticking });
    await press('完成');
    await press('返回');
    assert.deepEqual(offScreen, []);
  });
});
