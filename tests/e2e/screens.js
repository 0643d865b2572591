// Pictures of every view of the running program for a reviewer, with the demanding store: the main window's views
// at 390 × 720 and at its 340 × 520 minimum (overview, detail with a hovered trend point, the failed station's
// detail, the form empty and filled, settings, the transfer prompts, a QR frame, the review), the widget's panel
// and capsule, and every pop-up at the size its page fits it to; with "huge", the store's huge money figures. Run
// through scripts/screens, which names the folder; every file name is printed as it is written.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startFakes } from './lib/fakes.js';
import { demandingReminder, demandingStore, demandingVersion, failedStationId } from './lib/demanding-store.js';
import { Program, until } from './lib/program.js';
import { station } from './lib/store.js';
import { invoke, press } from './lib/views.js';

const [folder, storeName = 'demanding'] = process.argv.slice(2);
if (!folder || !['demanding', 'huge'].includes(storeName)) throw new Error('usage: node screens.js <folder> [huge]');
mkdirSync(folder, { recursive: true });

const sizes = [
  [390, 720],
  [340, 520],
];
const titles = {
  main: 'Quorvella',
  notice: 'Quorvella · 数据安全提示',
  reminder: 'Quorvella · 强制提醒',
  update: 'Quorvella · 更新提醒',
  alert: 'Quorvella · 低余额提醒',
};

// Four more stations, enabled against the fake NewAPI station, whose balance falls under their threshold at the
// refresh at start: they raise the low-balance alert with more rows than it lists.
const alertNames = [
  '低余额提醒测试站点名称很长很长很长很长很长很长',
  'Low Balance Alert Station',
  '第三个低余额站点',
  'Fourth',
];

// Waits until the page's entrance animations have ended (endless ones, like the widget's float, go on), then
// writes the picture; a small window's picture also `magnify` times enlarged.
async function picture(page, name, magnify = 1) {
  await until(`${name}: the entrance animations ended`, () =>
    page.evaluate(() =>
      document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity),
    ),
  );
  // One more frame, so the last animation step is painted.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const file = join(folder, `${name}.png`);
  writeFileSync(file, await page.screenshot({ type: 'png' }));
  console.log(file);
  if (magnify > 1) {
    const clip = {
      x: 0,
      y: 0,
      width: await page.evaluate(() => innerWidth),
      height: await page.evaluate(() => innerHeight),
    };
    const large = join(folder, `${name}-x${magnify}.png`);
    writeFileSync(large, await page.screenshot({ type: 'png', clip: { ...clip, scale: magnify } }));
    console.log(large);
  }
}

// Clicks the first enabled element of `selector` whose text (or accessible name) is `text`.
const click = (page, selector, text) =>
  until(`"${text}"`, () =>
    page.evaluate(
      (s, t) => {
        const element = [...document.querySelectorAll(s)].find(
          (e) => (e.textContent.trim() === t || e.getAttribute('aria-label') === t) && !e.disabled,
        );
        element?.click();
        return !!element;
      },
      selector,
      text,
    ),
  );

const dialogTitled = (page, title) =>
  page.waitForFunction((t) => document.querySelector('[role="dialog"]')?.getAttribute('aria-label') === t, {}, title);

async function main() {
  const fakes = await startFakes();
  await fakes.service.set({ version: demandingVersion, reminder: demandingReminder });
  // No site name in the status: the alert stations keep their own names through the refresh.
  await fakes.newapi.set({ status: { quota_per_unit: 500000, quota_display_type: 'USD' } });
  const credentials = { cookie: `session=${fakes.newapi.session}`, newApiUser: String(fakes.newapi.userId) };
  const store = demandingStore({
    huge: storeName === 'huge',
    securityNoticeAcknowledged: false,
    settings: { alwaysOnTop: false, lowBalancePopupEnabled: true },
  });
  alertNames.forEach((name, i) =>
    store.stations.push(
      station(`alert-${i + 1}`, {
        name,
        baseUrl: fakes.newapi.origin,
        ...credentials,
        lowBalanceThreshold: 9999999.99,
      }),
    ),
  );
  const program = new Program({ loopback: true, store });
  try {
    await program.start();
    await popups(program);
    await widget(program);
    const mainPage = await program.page('/windows/index.html');
    await invoke(mainPage, 'show_main_window');
    await until('the main window', async () => (await program.visibleWindows())[titles.main]);
    for (const [width, height] of sizes) await mainViews(program, fakes, mainPage, width, height);
  } finally {
    await program.stop();
    await fakes.stop();
  }
}

const visible = async (program, title) => (await program.visibleWindows())[title];

async function popups(program) {
  await until('the security notice', () => visible(program, titles.notice), 30000);
  const notice = await program.page('/windows/security-notice.html');
  await picture(notice, 'popup-security-notice');
  await press(notice, '我已知晓');

  await until('the forced reminder', () => visible(program, titles.reminder), 30000);
  const reminder = await program.page('/windows/force-reminder.html');
  await until('the reminder text', () =>
    reminder.evaluate(() => document.querySelector('[data-reminder-content]')?.textContent !== '暂无提醒内容'),
  );
  await picture(reminder, 'popup-force-reminder');
  await press(reminder, '知道了');

  await until('the update window', () => visible(program, titles.update), 30000);
  const update = await program.page('/windows/update.html');
  await until('the notes', () => update.evaluate(() => document.body.innerText.includes('更新内容')));
  await picture(update, 'popup-update');
  // The notes list scrolled to its end.
  await update.evaluate(() => {
    for (const e of document.querySelectorAll('*'))
      if (e.scrollHeight > e.clientHeight + 1) e.scrollTop = e.scrollHeight;
  });
  await picture(update, 'popup-update-notes-end');
  await press(update, '稍后提醒');

  await until('the low-balance alert', () => visible(program, titles.alert), 30000);
  const alert = await program.page('/windows/low-balance-alert.html');
  await until('the alert rows', () => alert.evaluate(() => document.querySelectorAll('[data-alert-row]').length > 0));
  await picture(alert, 'popup-low-balance-alert');
  await press(alert, '知道了');
}

// Holds the widget's float at `offset` px (0 at rest, -4 at its top) over the steps the page takes; null lets it
// run on.
const floatAt = (page, offset) =>
  page.evaluate((y) => {
    document.getElementById('float-held')?.remove();
    if (y === null) return;
    const held = document.createElement('style');
    held.id = 'float-held';
    held.textContent = `[data-widget-surface] { transform: translateY(${y}px) !important; }`;
    document.head.append(held);
  }, offset);

async function widget(program) {
  const page = await program.page('/windows/widget.html');
  await until('the widget figures', () =>
    page.evaluate(() => document.querySelectorAll('[data-row="station"]').length > 0),
  );
  await floatAt(page, -4);
  await picture(page, 'widget-panel-float-top', 3);
  await floatAt(page, 0);
  await picture(page, 'widget-panel', 3);
  await floatAt(page, null);
  await press(page, '收起为胶囊');
  await until('the capsule', () => page.evaluate(() => window.innerWidth === 148));
  // Pictures at both ends of the float: at rest and 4 px up, where the window's top edge cuts what is too close.
  await floatAt(page, 0);
  await picture(page, 'widget-capsule', 3);
  await floatAt(page, -4);
  await picture(page, 'widget-capsule-float-top', 3);
  await floatAt(page, null);
  await press(page, '展开悬浮窗');
}

async function resize(program, page, width, height) {
  await program.resizeWindow(titles.main, width, height);
  await until(`the main window at ${width} × ${height}`, () =>
    page.evaluate((w, h) => window.innerWidth === w && window.innerHeight === h, width, height),
  );
}

// Scrolls the nearest scrolling ancestor of the element matched by `selector` so that the element is in view.
const scrollTo = (page, selector, block = 'center') =>
  page.evaluate((s, b) => document.querySelector(s)?.scrollIntoView({ block: b }), selector, block);

const scrollAllToEnd = (page) =>
  page.evaluate(() => {
    for (const e of document.querySelectorAll('*')) {
      const style = getComputedStyle(e);
      if (/(auto|scroll)/.test(style.overflowY) && e.scrollHeight > e.clientHeight + 1) e.scrollTop = e.scrollHeight;
    }
  });

async function mainViews(program, fakes, page, width, height) {
  await resize(program, page, width, height);
  const name = (view) => `main-${width}x${height}-${view}`;
  const onOverview = () => until('the overview', () => page.$('[data-station-id]'));

  await onOverview();
  await picture(page, name('overview'));
  await page.evaluate(() => document.querySelector('[data-station-id]:last-of-type')?.scrollIntoView({ block: 'end' }));
  await scrollAllToEnd(page);
  await picture(page, name('overview-end'));
  await page.evaluate(
    (id) => document.querySelector(`[data-station-id="${id}"]`).scrollIntoView({ block: 'center' }),
    failedStationId,
  );
  await picture(page, name('overview-failed'));

  // The first station's detail, with the pointer on its trend.
  await page.evaluate(() =>
    document.querySelector('[data-station-id="demanding-1"]').scrollIntoView({ block: 'center' }),
  );
  await page.click('[data-station-id="demanding-1"]');
  await until('the detail view', () => page.evaluate(() => document.body.innerText.includes('余额趋势')));
  await picture(page, name('detail'));
  // The trend's drawing is the outer svg: the stretched inner one holds the lines only, the outer one takes the
  // pointer and draws the hovered point.
  const chart = await page.evaluateHandle(() => document.querySelector('svg[viewBox^="0 0 260"]').ownerSVGElement);
  await chart.evaluate((svg) => svg.scrollIntoView({ block: 'center' }));
  const box = await chart.boundingBox();
  await page.mouse.move(box.x + box.width * 0.62, box.y + box.height / 2);
  await until('the hovered point', () => chart.evaluate((svg) => !!svg.querySelector(':scope > circle')));
  await picture(page, name('detail-hovered'));
  await page.mouse.move(1, 1);
  await scrollAllToEnd(page);
  await picture(page, name('detail-models'));

  // The form on this station, then the review.
  await scrollTo(page, 'button[aria-label="编辑"]', 'start');
  await click(page, 'button', '编辑');
  await until('the filled form', () => page.evaluate(() => document.body.innerText.includes('编辑中转站')));
  await picture(page, name('form-filled'));
  await scrollAllToEnd(page);
  await picture(page, name('form-filled-end'));
  await click(page, 'div.fixed button', '关闭');
  await click(page, 'button', '评价站点');
  await until('the review view', () => page.evaluate(() => document.body.innerText.includes('提交当前中转站评价')));
  await picture(page, name('review'));
  await click(page, 'button', '返回站点');
  await click(page, 'button', '总览');

  // The failed station's detail.
  await onOverview();
  await page.evaluate(
    (id) => document.querySelector(`[data-station-id="${id}"]`).scrollIntoView({ block: 'center' }),
    failedStationId,
  );
  await page.click(`[data-station-id="${failedStationId}"]`);
  await until('the failed detail', () => page.evaluate(() => document.body.innerText.includes('异常')));
  await picture(page, name('detail-failed'));
  await click(page, 'button', '总览');
  await onOverview();

  // The empty form.
  await click(page, 'button', '添加中转站');
  await until('the empty form', () => page.evaluate(() => document.body.innerText.includes('添加中转站')));
  await picture(page, name('form-empty'));
  await click(page, 'div.fixed button', '关闭');

  // Settings, top and end; the update check failing on the network.
  await page.evaluate(() => document.querySelector('button[aria-label="设置"]')?.click());
  await until('the settings view', () => page.evaluate(() => document.body.innerText.includes('刷新与统计')));
  await picture(page, name('settings'));
  await scrollAllToEnd(page);
  await picture(page, name('settings-end'));
  // A check that cannot reach the service.
  await fakes.route('service', 'GET', '/public/version', { drop: 'before-reply' });
  await click(page, 'button', '检查更新');
  await until('the failed check', () => page.evaluate(() => document.body.innerText.includes('更新检查失败')));
  await picture(page, name('settings-update-failed'));
  await fakes.reset('service');
  await fakes.service.set({ version: demandingVersion, reminder: demandingReminder });

  // The transfer prompts: the confirmation, the key entry half typed, then a QR frame.
  await click(page, 'button', '导出配置');
  await dialogTitled(page, '确认操作');
  await picture(page, name('transfer-confirm'));
  await click(page, '[role="dialog"] button', '继续导出');
  await dialogTitled(page, '设置导出 key');
  await page.focus('[role="dialog"] input');
  await page.keyboard.type('AB1');
  await picture(page, name('transfer-key'));
  await click(page, '[role="dialog"] button', '取消');

  await click(page, 'button', '显示二维码');
  await dialogTitled(page, '确认操作');
  await click(page, '[role="dialog"] button', '继续导出');
  for (const title of ['设置导出 key', '确认导出 key']) {
    await dialogTitled(page, title);
    await page.focus('[role="dialog"] input');
    await page.keyboard.type('QR7788');
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => document.querySelector('[aria-label="扫码导入到手机"] canvas'));
  await click(page, 'button', '暂停');
  // The first frame: its chunk makes the densest code of the export.
  await click(page, 'button', '重新开始');
  await picture(page, name('qr'));
  await click(page, 'button', '完成');
  await page.evaluate(() => document.querySelector('button[aria-label="返回"]')?.click());
  await onOverview();
}

await main();
