// The main window by the keyboard alone, with a demanding store: Tab reaches the station cards in list order, each
// with the focus ring the buttons have, and Enter or Space opens one; the station form, the export prompts, the QR
// dialog and the review view take the focus, keep Tab inside and close on Escape, giving the focus back to what
// opened them. Widened to 900 × 1000, the trend chart draws its line, dot and label no larger than at 390 × 720,
// and the cards take more columns. Screenshots go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demandingStationIds, demandingStore } from '../lib/demanding-store.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, settled } from '../lib/screenshots.js';
import { press } from '../lib/views.js';
import { keyboardOn } from '../lib/keyboard.js';

const sizes = {
  small: { width: 340, height: 520 },
  normal: { width: 390, height: 720 },
  wide: { width: 900, height: 1000 },
};

// The drawn thickness of the trend line in pixels: the drawing rasterised at its size on the page, and in each
// column the pixels of the line's own blue counted; the flattest tenth of the columns gives the stroke's width.
function drawnLineWidth() {
  const path = document.querySelector('svg path[stroke="#3b82f6"][fill="none"]');
  let drawing = path.ownerSVGElement;
  while (drawing.ownerSVGElement) drawing = drawing.ownerSVGElement;
  const { width, height } = drawing.getBoundingClientRect();
  const copy = drawing.cloneNode(true);
  copy.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
  copy.setAttribute('width', String(width));
  copy.setAttribute('height', String(height));
  const image = new Image();
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(copy))}`;
  return image.decode().then(() => {
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width);
    canvas.height = Math.round(height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const columns = [];
    for (let x = Math.round(canvas.width * 0.1); x < canvas.width * 0.9; ++x) {
      let count = 0;
      for (let y = 0; y < canvas.height; ++y) {
        const i = (y * canvas.width + x) * 4;
        if (data[i + 3] > 128 && data[i + 2] > 200 && data[i] < 120) ++count;
      }
      if (count > 0) columns.push(count);
    }
    columns.sort((a, b) => a - b);
    return columns[Math.floor(columns.length * 0.1)];
  });
}

describe('the main window by keyboard', { timeout: 300000 }, () => {
  const store = demandingStore({ settings: { widgetEnabled: false, alwaysOnTop: false } });
  const names = Object.fromEntries(store.stations.map((s) => [s.id, s.name]));
  const program = new Program({ store });
  let main;

  before(async () => {
    await program.start();
    main = await program.page('/windows/index.html');
    await until('the main window shown', () => main.evaluate(() => document.visibilityState === 'visible'));
  });
  after(() => program.stop());

  const resize = ({ width, height }) => program.resizePage(main, 'Quorvella', width, height);
  const keys = () => keyboardOn(main);
  const focused = () => keys().focused();
  const tabTo = (what, wanted, limit) => keys().tabTo(what, wanted, limit);
  const title = () => main.evaluate(() => document.querySelector('h1')?.textContent);
  const overviewShown = () =>
    until('the overview with every card', () =>
      main.evaluate((n) => document.querySelectorAll('[data-station-id]').length === n, store.stations.length),
    );

  // Presses Tab and Shift+Tab `times` times each: the focus must stay in the dialog named `name`.
  async function staysInside(name, times = 12) {
    const outside = [];
    for (const key of ['Tab', 'Shift+Tab']) {
      for (let i = 0; i < times; ++i) {
        if (key === 'Tab') await main.keyboard.press('Tab');
        else {
          await main.keyboard.down('Shift');
          await main.keyboard.press('Tab');
          await main.keyboard.up('Shift');
        }
        const now = await focused();
        if (now?.dialog !== name) outside.push(`${key} ${i + 1}: ${JSON.stringify(now)}`);
      }
    }
    assert.deepEqual(outside, [], `the focus left "${name}"`);
  }

  const dialogShown = (name) =>
    until(`the dialog "${name}"`, () =>
      main.evaluate((n) => document.querySelector(`[role="dialog"][aria-label="${n}"]`) !== null, name),
    );
  const dialogGone = (name) =>
    until(`"${name}" closed`, () =>
      main.evaluate((n) => document.querySelector(`[role="dialog"][aria-label="${n}"]`) === null, name),
    );
  // Until the focus is back on the control named `name` (its label or text).
  const focusBackOn = (name) =>
    until(`the focus back on "${name}"`, async () => {
      const now = await focused();
      return now && (now.label === name || now.text === name) && now.dialog === null;
    });

  it('reaches every card in list order with the buttons’ focus ring, and opens one with Enter and one with Space', async () => {
    await resize(sizes.normal);
    await overviewShown();
    await main.evaluate(() => document.activeElement?.blur());
    const first = demandingStationIds[0];
    const { now, path } = await tabTo('the first card', (f) => f.card !== null);
    // The header's first button, reached by Tab too, shows the ring a button has.
    const buttonRing = path.find((f) => f?.tag === 'BUTTON' && f.card === null)?.ring;
    assert.deepEqual([now.card, now.label, now.tag], [first, names[first], 'BUTTON']);
    assert.notEqual(buttonRing, 'none');
    assert.equal(now.ring, buttonRing);
    // Then its refresh button, then the next card, in the stored order.
    const next = [];
    for (let i = 0; i < 4; ++i) {
      await main.keyboard.press('Tab');
      const f = await focused();
      next.push(`${f.card}:${f.label}`);
    }
    assert.deepEqual(next, [
      `${first}:刷新`,
      `${demandingStationIds[1]}:${names[demandingStationIds[1]]}`,
      `${demandingStationIds[1]}:刷新`,
      `${demandingStationIds[2]}:${names[demandingStationIds[2]]}`,
    ]);
    await main.keyboard.down('Shift');
    for (let i = 0; i < 4; ++i) await main.keyboard.press('Tab');
    await main.keyboard.up('Shift');
    assert.equal((await focused()).card, first);
    await saveScreenshot(main, 'keyboard-card-focus-390x720');

    await main.keyboard.press('Enter');
    await until('the detail of the first card', async () => (await title()) === names[first]);
    // Opened, the station's name in the header (the detail's heading) has the focus, ring and all.
    const heading = await until('the focus on the heading', async () => {
      const now = await focused();
      return now?.tag === 'H1' && now;
    });
    assert.deepEqual([heading.text, heading.ring === 'none'], [names[first], false]);
    await saveScreenshot(main, 'keyboard-detail-heading-demanding-390x720');
    // Back with the keyboard, and the second card opened with Space.
    await tabTo('"总览"', (f) => f.text === '总览');
    await main.keyboard.press('Space');
    await overviewShown();
    await main.evaluate(() => document.activeElement?.blur());
    const second = demandingStationIds[1];
    await tabTo('the second card', (f) => f.card === second && f.label === names[second]);
    await main.keyboard.press('Space');
    await until('the detail of the second card', async () => (await title()) === names[second]);
    await press(main, '总览');
    await overviewShown();
  });

  it('holds the focus in the add form, refuses an ftp address as typed and closes on Escape', async () => {
    await main.evaluate(() => document.activeElement?.blur());
    await tabTo('"添加中转站"', (f) => f.text === '添加中转站');
    await main.keyboard.press('Enter');
    await dialogShown('添加中转站');
    assert.deepEqual(
      await main.evaluate(() => {
        const field = document.activeElement;
        return {
          dialog: field.closest('[role="dialog"]')?.getAttribute('aria-label'),
          label: field.closest('label')?.firstChild.textContent,
        };
      }),
      { dialog: '添加中转站', label: '地址 URL' },
    );
    await main.keyboard.type('ftp://files.example');
    await main.keyboard.press('Tab');
    const refused = await until('the refusal of the address', () =>
      main.evaluate(() => {
        const alert = document.querySelector('[role="dialog"] [role="alert"]');
        const field = [...document.querySelectorAll('label')].find((l) => l.firstChild?.textContent === '地址 URL');
        return alert && { refusal: alert.textContent, typed: field.querySelector('input').value };
      }),
    );
    assert.deepEqual(refused, {
      refusal: '请输入合法的站点地址，仅支持 http 或 https 域名。',
      typed: 'ftp://files.example',
    });
    await saveScreenshot(main, 'keyboard-station-form-refused-390x720');
    await staysInside('添加中转站');
    await main.keyboard.press('Escape');
    await dialogGone('添加中转站');
    await focusBackOn('添加中转站');
  });

  it('holds the focus in the export prompts and closes each on Escape, back on the button that opened it', async () => {
    await main.evaluate(() => document.activeElement?.blur());
    await tabTo('"设置"', (f) => f.label === '设置');
    await main.keyboard.press('Enter');
    await until('the settings', async () => (await title()) === '偏好设置');
    await tabTo('"导出配置"', (f) => f.text === '导出配置');
    await main.keyboard.press('Enter');
    await dialogShown('确认操作');
    await until('the focus on the default button', async () => {
      const now = await focused();
      return now?.text === '继续导出' && now.dialog === '确认操作';
    });
    await staysInside('确认操作', 6);
    await saveScreenshot(main, 'keyboard-export-prompt-390x720');
    await main.keyboard.press('Escape');
    await dialogGone('确认操作');
    await focusBackOn('导出配置');

    // The key prompt after the confirmation, started on its field: cancelled, the button is enabled again and has
    // the focus.
    await main.keyboard.press('Enter');
    await dialogShown('确认操作');
    await until('the default button', async () => (await focused())?.text === '继续导出');
    await main.keyboard.press('Enter');
    await dialogShown('设置导出 key');
    await until('the focus in the key field', async () => {
      const now = await focused();
      return now?.tag === 'INPUT' && now.dialog === '设置导出 key';
    });
    await staysInside('设置导出 key', 6);
    await main.keyboard.press('Escape');
    await dialogGone('设置导出 key');
    await focusBackOn('导出配置');
  });

  it('holds the focus in the QR dialog and closes it on Escape, back on its button', async () => {
    await tabTo('"显示二维码"', (f) => f.text === '显示二维码');
    await main.keyboard.press('Enter');
    await dialogShown('确认操作');
    await main.keyboard.press('Enter');
    for (const name of ['设置导出 key', '确认导出 key']) {
      await dialogShown(name);
      await until(`the field of "${name}"`, async () => (await focused())?.tag === 'INPUT');
      await main.keyboard.type('QR7788');
      await main.keyboard.press('Enter');
    }
    await main.waitForFunction(() => document.querySelector('[aria-label="扫码导入到手机"] canvas'));
    await until('the focus on 完成', async () => {
      const now = await focused();
      return now?.text === '完成' && now.dialog === '扫码导入到手机';
    });
    await staysInside('扫码导入到手机', 6);
    await saveScreenshot(main, 'keyboard-qr-dialog-390x720', { ticking: '[data-testid="qr-frame-bar"]' });
    await main.keyboard.press('Escape');
    await dialogGone('扫码导入到手机');
    await focusBackOn('显示二维码');
    await press(main, '返回');
    await overviewShown();
  });

  it('holds the focus in the review view and goes back to the detail on Escape', async () => {
    const first = demandingStationIds[0];
    await main.evaluate(() => document.activeElement?.blur());
    await tabTo('the first card', (f) => f.card === first && f.label === names[first]);
    await main.keyboard.press('Enter');
    await until('the detail', async () => (await title()) === names[first]);
    await tabTo('"评价站点"', (f) => f.label === '评价站点');
    await main.keyboard.press('Enter');
    await dialogShown('提交当前中转站评价');
    await until('the focus in the review text', async () => (await focused())?.tag === 'TEXTAREA');
    await staysInside('提交当前中转站评价', 10);
    await saveScreenshot(main, 'keyboard-review-390x720');
    await main.keyboard.press('Escape');
    await until('the detail again', async () => (await title()) === names[first]);
    await dialogGone('提交当前中转站评价');
    await focusBackOn('评价站点');
    await press(main, '总览');
    await overviewShown();
  });

  it('keeps the trend line, its dot and label at their sizes at 900 × 1000, and shows more columns of cards', async () => {
    const first = demandingStationIds[0];
    const chartAt = async (size) => {
      await resize(size);
      await overviewShown();
      const columns = await main.evaluate(() => {
        const cards = [...document.querySelectorAll('[data-station-id]')].map((c) => c.getBoundingClientRect());
        return {
          count: new Set(cards.map((r) => Math.round(r.left))).size,
          narrowest: Math.min(...cards.map((r) => r.width)),
        };
      });
      await saveScreenshot(main, `keyboard-overview-${size.width}x${size.height}`);
      await main.click(`[data-station-id="${first}"]`);
      await until('the trend line', () => main.$('svg path[stroke="#3b82f6"][fill="none"]'));
      await main.mouse.move(1, 1);
      await settled(main, 'the detail');
      const line = await main.evaluate(drawnLineWidth);
      const chart = await (
        await main.$('svg path[stroke="#3b82f6"][fill="none"]')
      ).evaluate((p) => {
        let drawing = p.ownerSVGElement;
        while (drawing.ownerSVGElement) drawing = drawing.ownerSVGElement;
        const r = drawing.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: drawing.clientHeight };
      });
      await main.mouse.move(chart.x + chart.width / 2, chart.y + chart.height / 2);
      const hovered = await until('the hovered point', () =>
        main.evaluate(() => {
          const dot = document.querySelector('svg circle[r="3.6"]');
          const tip = dot?.closest('svg').parentElement.querySelector('.pointer-events-none');
          if (!dot || !tip) return null;
          const box = dot.getBoundingClientRect();
          return {
            dot: [box.width, box.height].map((v) => Math.round(v * 10) / 10),
            label: tip.offsetHeight,
          };
        }),
      );
      await saveScreenshot(main, `keyboard-detail-hovered-${size.width}x${size.height}`);
      await main.mouse.move(1, 1);
      await press(main, '总览');
      return { columns, line, chartHeight: chart.height, ...hovered };
    };
    const normal = await chartAt(sizes.normal);
    const wide = await chartAt(sizes.wide);
    assert.ok(wide.line <= normal.line, `the line is ${wide.line} px at 900, ${normal.line} px at 390`);
    assert.deepEqual(
      { dot: wide.dot, label: wide.label, chartHeight: wide.chartHeight },
      { dot: normal.dot, label: normal.label, chartHeight: normal.chartHeight },
    );
    assert.equal(normal.columns.count, 2);
    assert.ok(wide.columns.count > 2, `${wide.columns.count} columns at 900`);
    assert.ok(wide.columns.narrowest >= normal.columns.narrowest - 0.5, JSON.stringify({ normal, wide }));
    console.log(
      `trend line ${normal.line} px at 390 × 720, ${wide.line} px at 900 × 1000; columns ${normal.columns.count} and ${wide.columns.count}`,
    );
  });

  // The form closed by Escape above comes back as it was left: the typed address, refused.
  it('shows the add form refilled and refused, and the review view, at 340 × 520 and 900 × 1000', async () => {
    const first = demandingStationIds[0];
    for (const size of [sizes.small, sizes.wide]) {
      await resize(size);
      await overviewShown();
      await press(main, '添加中转站');
      await dialogShown('添加中转站');
      const refilled = await until('the refusal', () =>
        main.evaluate(() => {
          const alert = document.querySelector('[role="dialog"] [role="alert"]');
          return alert && { refusal: alert.textContent, typed: document.activeElement.value };
        }),
      );
      assert.deepEqual(refilled, {
        refusal: '请输入合法的站点地址，仅支持 http 或 https 域名。',
        typed: 'ftp://files.example',
      });
      await saveScreenshot(main, `keyboard-station-form-refused-${size.width}x${size.height}`);
      await main.keyboard.press('Escape');
      await dialogGone('添加中转站');
      await main.click(`[data-station-id="${first}"]`);
      await until('the detail', async () => (await title()) === names[first]);
      await press(main, '评价站点');
      await dialogShown('提交当前中转站评价');
      await saveScreenshot(main, `keyboard-review-${size.width}x${size.height}`);
      await main.keyboard.press('Escape');
      await until('the detail again', async () => (await title()) === names[first]);
      await press(main, '总览');
    }
  });

  it('moves a card with a long name one place by Alt and an arrow, its focus ring on it, and back', async () => {
    await resize(sizes.normal);
    await overviewShown();
    const [first, second] = demandingStationIds;
    await main.evaluate(() => document.activeElement?.blur());
    await tabTo('the first card', (f) => f.card === first && f.label === names[first]);
    const order = () =>
      main.evaluate(() => [...document.querySelectorAll('[data-station-id]')].map((c) => c.dataset.stationId));
    await keyboardOn(main).chord('Alt', 'ArrowRight');
    await until('the card moved', async () => (await order()).slice(0, 2).join() === `${second},${first}`);
    await until('the focus kept on it', async () => {
      const now = await focused();
      return now?.card === first && now.label === names[first] && now.ring !== 'none';
    });
    await saveScreenshot(main, 'keyboard-card-moved-demanding-390x720');
    await keyboardOn(main).chord('Alt', 'ArrowLeft');
    await until('the card back', async () => (await order()).join() === demandingStationIds.join());
  });
});
