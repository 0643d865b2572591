// The settings view, the encrypted configuration transfer and the station reviews in the real program
// (quorvella-loopback against the fake maker's service): typed settings saved in order, an export written to a
// file of its user's alone and imported back, a wrong key refused, the QR frames shown, and a review posted and
// recorded.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { shellDialogs } from '../lib/dialogs.js';
import { startFakes } from '../lib/fakes.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, saveWindowPicture } from '../lib/screenshots.js';
import { appStore } from '../lib/store.js';

const invoke = (page, cmd, args) => page.evaluate((c, a) => window.__QUORVELLA_IPC__.invoke(c, a), cmd, args);

// Clicks the first element of `selector` whose text is `text`.
async function clickText(page, selector, text) {
  await until(`"${text}"`, () =>
    page.evaluate(
      (s, t) => {
        const element = [...document.querySelectorAll(s)].find((e) => e.textContent.trim() === t && !e.disabled);
        element?.click();
        return !!element;
      },
      selector,
      text,
    ),
  );
}

describe('settings, configuration transfer and reviews', { timeout: 300000 }, () => {
  let fakes;
  let main;
  let widget;
  let files;
  const consoleLines = [];
  const program = new Program({
    loopback: true,
    store: appStore({ settings: { widgetEnabled: false, alwaysOnTop: false } }),
  });

  const { answerFileDialog, closeMessageBox } = shellDialogs(program);

  async function openSettings() {
    await main.evaluate(() => document.querySelector('button[aria-label="设置"]')?.click());
    await main.waitForFunction(() => document.body.textContent.includes('刷新与统计'));
  }
  async function answerPrompt(title, typed) {
    await main.waitForFunction(
      (t) => document.querySelector('[role="dialog"]')?.getAttribute('aria-label') === t,
      {},
      title,
    );
    await main.focus('[role="dialog"] input');
    await main.keyboard.type(typed);
    await main.keyboard.press('Enter');
  }
  async function confirm(label) {
    await main.waitForFunction(
      () => document.querySelector('[role="dialog"]')?.getAttribute('aria-label') === '确认操作',
    );
    await clickText(main, '[role="dialog"] button', label);
  }

  before(async () => {
    files = mkdtempSync(join(tmpdir(), 'quorvella-transfer-'));
    fakes = await startFakes();
    // A station that reports no site name keeps its own name through the refreshes. (`fakes.newapi` is the
    // station's description, which hides the state setter of the same name.)
    await fakes.newapi.set({ status: { quota_per_unit: 500000, quota_display_type: 'USD' } });
    await program.start();
    main = await program.page('/windows/index.html');
    widget = await program.page('/windows/widget.html');
    main.on('console', (message) => consoleLines.push(message.text()));
    await until('main visible', () => main.evaluate(() => document.visibilityState === 'visible'));
    await invoke(main, 'add_station', {
      station: {
        id: '',
        name: '中转甲',
        baseUrl: fakes.newapi.origin,
        cookie: `session=${fakes.newapi.session}`,
        newApiUser: String(fakes.newapi.userId),
        authMode: 'manual',
        loginUsername: '',
        loginPassword: '',
        stationType: 'newapi',
        enabled: true,
        refreshIntervalSec: 300,
        lowBalanceThreshold: 0,
        changeThreshold: 0,
        createdAt: 0,
        updatedAt: 0,
      },
    });
    await main.waitForFunction(() => document.body.textContent.includes('中转甲'));
  });
  after(async () => {
    await program.stop();
    await fakes?.stop();
    if (files) rmSync(files, { recursive: true, force: true });
  });

  it('saves a typed "300" as 3, 30 and 300, in order, and ends at 300', async () => {
    await widget.evaluate(() => {
      window.__intervals = [];
      window.__QUORVELLA_IPC__.listen('settings-updated', (s) => window.__intervals.push(s.globalRefreshIntervalSec));
    });
    await openSettings();
    const field = 'input[type="number"]';
    await main.click(field, { clickCount: 3 }); // the stored 180 selected: the first key replaces it
    await main.type(field, '300');
    const saved = await until('three saves', async () => {
      const seen = await widget.evaluate(() => window.__intervals);
      return seen.length >= 3 && seen;
    });
    assert.deepEqual(saved, [3, 30, 300]);
    assert.equal(await main.$eval(field, (e) => e.value), '300');
    assert.equal((await invoke(main, 'get_app_data')).settings.globalRefreshIntervalSec, 300);
    await saveScreenshot(main, 'settings-view');
  });

  // The main window's size and its minimum: the views that a test checks at both.
  const sizes = [
    [390, 720],
    [340, 520],
  ];
  const resizeMain = (width, height) => program.resizePage(main, 'Quorvella', width, height);

  it('keeps the three number fields in one line, their labels unwrapped and their values whole', async () => {
    for (const [width, height] of sizes) {
      await resizeMain(width, height);
      const fields = await main.evaluate(() =>
        [...document.querySelectorAll('input[type="number"]')].map((input) => {
          const label = input.previousElementSibling;
          return {
            top: Math.round(input.getBoundingClientRect().top),
            // A line box may stand a little taller than the line height where a fallback font sets the Chinese
            // glyphs, so a second line shows as a height near twice the line height.
            oneLine: label.getBoundingClientRect().height < 1.5 * parseFloat(getComputedStyle(label).lineHeight),
            whole: input.scrollWidth <= input.clientWidth && label.scrollWidth <= label.clientWidth,
          };
        }),
      );
      const at = `${width} × ${height}: ${JSON.stringify(fields)}`;
      assert.equal(fields.length, 3, at);
      assert.equal(new Set(fields.map((f) => f.top)).size, 1, at);
      assert.ok(
        fields.every((f) => f.oneLine && f.whole),
        at,
      );
    }
    await resizeMain(...sizes[0]);
  });

  it('exports to a file and imports it back with the right key', async () => {
    const path = join(files, 'export.json');
    await clickText(main, 'button', '导出配置');
    await confirm('继续导出');
    await answerPrompt('设置导出 key', 'ab12cd');
    await main.waitForFunction(
      () => document.querySelector('[role="dialog"]')?.getAttribute('aria-label') === '确认导出 key',
    );
    // The prompt's entrance animation ended: the picture shows it as the user reads it.
    await main.waitForFunction(() =>
      document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity),
    );
    await saveScreenshot(main, 'transfer-dialog');
    await answerPrompt('确认导出 key', 'AB12CD');
    await saveWindowPicture(program, '导出 Quorvella 配置', 'save-file-dialog');
    await answerFileDialog('导出 Quorvella 配置', path);
    await closeMessageBox('导出成功');
    const file = JSON.parse(readFileSync(path, 'utf8'));
    assert.deepEqual(Object.keys(file), ['schemaVersion', 'app', 'exportedAt', 'warning', 'salt', 'iv', 'ciphertext']);
    assert.ok(!readFileSync(path, 'utf8').includes(fakes.newapi.session), 'the credentials are encrypted');
    // Under a six-character key: the file is the user's alone, as the store is.
    assert.equal((statSync(path).mode & 0o777).toString(8), '600');

    // Change the data, then bring the exported state back.
    const before = await invoke(main, 'get_app_data');
    await invoke(main, 'delete_station', { id: before.stations[0].id });
    await main.waitForFunction(() => document.body.textContent.includes('当前可导出 0 个站点配置'));
    await clickText(main, 'button', '导入配置');
    await confirm('继续导入');
    await answerFileDialog('导入 Quorvella 配置', path);
    await answerPrompt('输入导入 key', ' ab12cd');
    await closeMessageBox('导入成功');
    const imported = await invoke(main, 'get_app_data');
    assert.deepEqual(
      imported.stations.map((s) => [s.name, s.baseUrl, s.cookie]),
      [['中转甲', fakes.newapi.origin, `session=${fakes.newapi.session}`]],
    );
    assert.equal(imported.settings.globalRefreshIntervalSec, 300);
    assert.equal(imported.snapshots.length, 1, 'refreshed after the import');
    assert.ok(await main.evaluate(() => document.body.textContent.includes('中转甲')), 'back on the overview');
  });

  it('refuses a wrong key with the decryption message and changes nothing', async () => {
    const path = join(files, 'export.json');
    const before = await invoke(main, 'get_app_data');
    await openSettings();
    await clickText(main, 'button', '导入配置');
    await confirm('继续导入');
    await answerFileDialog('导入 Quorvella 配置', path);
    await answerPrompt('输入导入 key', 'ZZ99ZZ');
    await saveWindowPicture(program, '导入失败', 'import-failed-message');
    await closeMessageBox('导入失败');
    assert.ok(consoleLines.some((l) => l.includes('导入失败') && l.includes('解密失败，请确认输入的 key 是否正确。')));
    assert.deepEqual((await invoke(main, 'get_app_data')).stations, before.stations);
  });

  it('shows the export as QR frames', async () => {
    await clickText(main, 'button', '显示二维码');
    await confirm('继续导出');
    await answerPrompt('设置导出 key', 'QR7788');
    await answerPrompt('确认导出 key', 'QR7788');
    // Drawn: the generator has set the code's size.
    await main.waitForFunction(() =>
      document.querySelector('[aria-label="扫码导入到手机"] canvas')?.style.width.endsWith('px'),
    );
    const progress = await main.$eval('[data-testid="qr-progress"]', (e) => e.textContent);
    assert.match(progress, /^第 \d+ \/ \d+ 帧 · \d+%$/);
    await clickText(main, 'button', '暂停');
    await saveScreenshot(main, 'qr-frame');
    // The code fits the light panel at the window's size and at its minimum, scannable: read from the drawn pixels,
    // the finder pattern's top edge (7 modules) is a whole number of at least two pixels a module, and above it
    // and to its left lies the quiet zone of two modules.
    for (const [width, height] of sizes) {
      await resizeMain(width, height);
      const drawn = await until('the code redrawn for the box', () =>
        main.evaluate(() => {
          const box = document.querySelector('[data-qr-box]').getBoundingClientRect();
          const canvas = document.querySelector('[aria-label="扫码导入到手机"] canvas');
          const code = canvas.getBoundingClientRect();
          const inside =
            code.left >= box.left && code.right <= box.right && code.top >= box.top && code.bottom <= box.bottom;
          if (!inside) return false;
          const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
          const dark = (x, y) => data[(y * canvas.width + x) * 4] < 128;
          let top = 0;
          while (top < canvas.height && ![...Array(canvas.width).keys()].some((x) => dark(x, top))) ++top;
          let left = 0;
          while (!dark(left, top)) ++left;
          let run = 0;
          while (dark(left + run, top)) ++run;
          return { box: box.width, code: code.width, top, left, run };
        }),
      );
      const at = `${width} × ${height}: ${JSON.stringify(drawn)}`;
      const module = drawn.run / 7;
      assert.ok(Number.isInteger(module) && module >= 2, at);
      assert.deepEqual([drawn.top, drawn.left], [2 * module, 2 * module], at);
    }
    await resizeMain(...sizes[0]);
    await clickText(main, 'button', '完成');
    await main.waitForFunction(() => !document.querySelector('[aria-label="扫码导入到手机"]'));
  });

  it('posts a review to the service with its body in order and keeps it recorded', async () => {
    await fakes.clearRequests('service');
    await main.evaluate(() => document.querySelector('button[aria-label="返回"]')?.click());
    await clickText(main, 'h3, div, span', '中转甲');
    const reviewButton = () =>
      main.evaluate(() => [...document.querySelectorAll('button')].some((b) => b.firstChild?.textContent === '去评价'));
    await until('the review button on the detail view', reviewButton);
    await main.evaluate(() =>
      [...document.querySelectorAll('button')].find((b) => b.firstChild?.textContent === '去评价').click(),
    );
    await main.waitForFunction(() => document.body.textContent.includes('提交当前中转站评价'));
    // A click while the view is still settling can miss: it is repeated until the draft holds four stars.
    await until('four stars chosen', async () => {
      await main.click('button[aria-label="顶级（4 星）"]');
      return main.evaluate(() => {
        const filled = (stars) =>
          document.querySelector(`button[aria-label$="（${stars} 星）"] svg`).classList.contains('fill-current');
        return filled(4) && !filled(5);
      });
    });
    await main.type('textarea', '  稳定，响应快  ');
    await clickText(main, 'button', '提交评价');
    const request = await fakes.waitForRequest('service', '/public/review-submit');
    const body = JSON.parse(request.body);
    assert.deepEqual(Object.keys(body), [
      'stationName',
      'baseUrl',
      'stationType',
      'rating',
      'content',
      'clientVersion',
      'source',
      'machineUuid',
    ]);
    assert.deepEqual(
      [body.stationName, body.baseUrl, body.stationType, body.rating, body.content],
      ['中转甲', fakes.newapi.origin, 'newapi', 4, '稳定，响应快'],
    );
    assert.equal(body.machineUuid, await invoke(main, 'get_machine_uuid'));
    // Sent and saved: back on the detail view, which no longer offers a review.
    const onDetail = () =>
      main.evaluate(
        () =>
          document.body.textContent.includes('最后刷新') && !document.body.textContent.includes('提交当前中转站评价'),
      );
    await until('the detail view after the review', onDetail);
    assert.equal(await reviewButton(), false);

    // Recorded by the program: after a restart the review is still there and the detail view offers none.
    await program.restart();
    main = await program.page('/windows/index.html');
    const { localStationReviews } = await until('the data after the restart', () => invoke(main, 'get_app_data'));
    assert.deepEqual(
      localStationReviews.map((r) => [r.rating, r.content, r.baseUrl]),
      [[4, '稳定，响应快', fakes.newapi.origin]],
    );
    await clickText(main, 'h3, div, span', '中转甲');
    await until('the detail view after the restart', onDetail);
    assert.equal(await reviewButton(), false);
  });

  it("scrolls the station form in a low window with a thin scroll bar, not the engine's classic one", async () => {
    await resizeMain(...sizes[1]);
    await main.evaluate(() => document.querySelector('button[aria-label="编辑"]').click());
    const form = await until('the form taller than the window', () =>
      main.evaluate(() => {
        const card = document.querySelector('h2').closest('.overflow-y-auto');
        return card.scrollHeight > card.clientHeight && { bar: card.offsetWidth - card.clientWidth };
      }),
    );
    // The classic bar is 15 px wide with arrows; the cards' own is a 6 px thumb.
    assert.deepEqual(form, { bar: 6 });
    await main.evaluate(() =>
      document.querySelector('h2').closest('.overflow-y-auto').querySelector('button[aria-label="关闭"]').click(),
    );
    await resizeMain(...sizes[0]);
  });
});
