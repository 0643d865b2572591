// The main window end to end, on the loopback program and the loopback fake stations: add a NewAPI station
// through the form (address typed, kind detected, signed in), see its balance on its card and in the totals,
// open its detail and see the trend after two refreshes, drag it before another station and find the order
// kept after a restart, open its console after the trust question, and delete it. Screenshots of the overview, the form and the detail view go to
// the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { shellDialogs } from '../lib/dialogs.js';
import { startFakes } from '../lib/fakes.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { balanceFigure, cardIds as cardIdsOf, clickText, field } from '../lib/station-form.js';
import { appStore, station } from '../lib/store.js';

// The site name the fake NewAPI station reports; the first refresh renames the station to it.
const reported = 'Fake NewAPI';

// A second station to drag the new one before; disabled and on a closed port, so it never refreshes. The widget
// off: the main window shows at start, so the page paints and takes real pointer input.
const store = appStore({
  stations: [station('other', { name: 'Other station', enabled: false })],
  settings: { globalRefreshIntervalSec: 3600, widgetEnabled: false, alwaysOnTop: false },
});

let fakes;
let program;
let page;

before(async () => {
  fakes = await startFakes();
  program = new Program({ store, loopback: true });
  await program.start();
  page = await program.page('/windows/index.html');
});

after(async () => {
  await program?.stop();
  await fakes?.stop();
});

const cardIds = () => cardIdsOf(page);
const text = (selector) => page.$eval(selector, (e) => e.textContent);

test('add, see, inspect, reorder, keep, open and delete a station from the main window', async () => {
  await until('the stored station on the overview', async () => (await cardIds()).join() === 'other');
  await saveScreenshot(page, 'main-overview-one-station');

  const origin = fakes.newapi.origin;
  await fakes.service.set({
    detections: { [origin]: { stationType: 'newapi', label: 'NewAPI', minClientVersion: '0.0.0' } },
  });
  await clickText(page, 'button', '添加中转站');
  const address = await field(page, '地址 URL');
  await address.type(`${origin}/console/topup`);
  await page.keyboard.press('Tab'); // leaving the field starts the detection
  // The kind badge beside "识别结果", and the sign-in fields it opens.
  const badge = () =>
    page.$$eval('span', (spans) => spans.find((s) => s.textContent === '识别结果')?.nextElementSibling?.textContent);
  await until(
    'the detected kind',
    async () => (await badge()) === 'NewAPI' && (await page.$('input[type="password"]')),
  );
  assert.equal(await address.evaluate((i) => i.value), origin);
  const detectRequest = await fakes.waitForRequest('service', '/public/station-detect');
  assert.match(detectRequest.body, new RegExp(origin.replace(/[.:/]/g, '\\$&')));

  await (await field(page, '登录账号')).type(fakes.newapi.username);
  await (await field(page, '登录密码')).type(fakes.newapi.password);
  await saveScreenshot(page, 'main-station-form');
  await clickText(page, 'button', '登录并开始监控');

  // Saved, refreshed once and renamed to the name the station reports: its balance on the card and in the totals.
  const added = await until('the new station card', async () => (await cardIds()).find((id) => id !== 'other'));
  const balance = await until('the refreshed balance', async () => {
    const shown = await balanceFigure(page, added);
    return shown && shown !== '--' && shown;
  });
  assert.match(balance, /^\$\d+\.\d\d$/);
  const tile = await page.$eval('.stagger-children > :nth-child(2)', (t) => t.textContent);
  assert.equal(tile, `余额$${balance.slice(1)}`);
  assert.ok(
    await page.$eval(
      `[data-station-id="${added}"]`,
      (card, name) => [...card.querySelectorAll('span')].some((s) => s.textContent === name),
      reported,
    ),
  );
  await saveScreenshot(page, 'main-overview');

  // The detail view: one point from the save's refresh, a second from the refresh button, then the line.
  await page.click(`[data-station-id="${added}"]`);
  await until('the detail view', async () => (await text('h1')) === reported);
  assert.ok(await page.$eval('svg text', (t) => t.textContent === '暂无趋势数据'));
  await page.click('button[aria-label="刷新"]');
  await until('the balance trend line', () => page.$('svg path[stroke="#3b82f6"][fill="none"]'));
  await saveScreenshot(page, 'main-station-detail');
  await clickText(page, 'button', '总览');

  // Drag the new card onto the first one with the real pointer: it lands before it.
  await until('the overview again', async () => (await cardIds()).length === 2);
  const box = async (id) => (await page.$(`[data-station-id="${id}"]`)).boundingBox();
  const from = await box(added);
  const to = await box('other');
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  for (let step = 1; step <= 10; ++step) {
    await page.mouse.move(
      from.x + from.width / 2 + ((to.x - from.x) * step) / 10,
      from.y + from.height / 2 + ((to.y - from.y) * step) / 10,
    );
  }
  await page.mouse.up();
  await until('the new order on the page', async () => (await cardIds()).join() === `${added},other`);

  // The order is the program's: it survives a restart. The page shows it before the program has answered, so the
  // restart waits for the program to hold it.
  await until('the new order in the program', async () => {
    const data = await page.evaluate(() => window.__QUORVELLA_IPC__.invoke('get_app_data', {}));
    return data.stations.map((s) => s.id).join() === `${added},other`;
  });
  await program.restart();
  page = await program.page('/windows/index.html');
  await until('the kept order after the restart', async () => (await cardIds()).join() === `${added},other`);

  await page.click(`[data-station-id="${added}"]`);
  await until('the detail view after the restart', async () => (await text('h1')) === reported);

  // Its console from the detail view: first the trust question, answered with its default "信任并继续", then the
  // console window on the station's site; the site is trusted from now on.
  await page.click('button[aria-label="打开站点网页"]');
  await shellDialogs(program).closeMessageBox(`${reported} · 控制台确认`);
  await until('the console window on the station', () =>
    program.browser.targets().find((t) => t.type() === 'page' && t.url().startsWith(`${origin}/`)),
  );
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('quorvella.trustedConsoleOrigins'))), [
    origin,
  ]);

  // The console minimised the main window, which draws no frames now: the button is pressed from the page.
  await page.$eval('button[aria-label="删除"]', (button) => button.click());
  await until('the overview without the deleted station', async () => (await cardIds()).join() === 'other');
  assert.equal(await text('h1'), 'Quorvella');
});
