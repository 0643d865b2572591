// The start-up checks of quorvella-loopback against the fake maker's service: a required update opens the update
// window at start, whose page reads the payload from the program; a reminder of mode "once" is shown, acknowledged
// from its page (the read report reaching the service) and not shown at the next start; a reminder fetched while the
// notice is still being shown waits behind it. One user (HOME and store) across the four starts.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { Program, until } from '../lib/program.js';
import { startFakes } from '../lib/fakes.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { appStore } from '../lib/store.js';

const titles = { update: 'Quorvella · 更新提醒', notice: 'Quorvella · 数据安全提示', reminder: 'Quorvella · 强制提醒' };
const invoke = (page, cmd, args = {}) => page.evaluate((c, a) => window.__QUORVELLA_IPC__.invoke(c, a), cmd, args);
const machineOf = (query) => new URLSearchParams(query).get('machineUuid');

describe('the start-up checks against the fake service', { timeout: 180000 }, () => {
  let fakes;
  // The notice counts as acknowledged, so that it neither covers nor delays the reminder.
  const program = new Program({ loopback: true, store: appStore({ settings: { alwaysOnTop: false } }) });
  before(async () => {
    fakes = await startFakes();
  });
  after(async () => {
    await program.stop();
    await fakes?.stop();
  });

  it('opens the update window at start when the version is below the lowest supported one', async () => {
    await fakes.service.set({
      version: {
        latestVersion: 'v0.5.0',
        minSupportedVersion: '0.4.0',
        releaseUrl: ' https://releases.quorvella.invalid/0.5.0 ',
        notes: '修复数据同步\n提升稳定性',
      },
      reminder: { ok: true, data: { enabled: true, mode: 'always', content: '不应出现' } },
    });
    await program.start();
    const windows = await until('the update window on screen', async () => {
      const w = await program.visibleWindows();
      return w[titles.update] && w;
    });
    assert.equal(windows[titles.reminder], undefined);
    const [request] = await fakes.requests('service', '/public/version');
    assert.match(request.query, /^clientVersion=0\.3\.24&source=windows&machineUuid=[^&]+$/);
    assert.equal(request.headers.find(([n]) => n.toLowerCase() === 'cache-control')?.[1], 'no-store');

    // The page reloaded gets no event: what it shows it read from the program.
    const page = await program.page('/windows/update.html');
    await page.reload();
    const shown = await until('the required update on the page', () =>
      page.evaluate(() => document.body.innerText.includes('Quorvella 必须更新') && document.body.innerText),
    );
    assert.match(shown, /当前版本 0\.3\.24 已低于最低支持版本 0\.4\.0/);
    assert.match(shown, /修复数据同步[\s\S]*提升稳定性/);
    const payload = await invoke(page, 'get_update_window_payload');
    assert.equal(payload.mode, 'required');
    assert.deepEqual(
      [payload.currentVersion, payload.minSupportedVersion, payload.notes],
      ['0.3.24', '0.4.0', ['修复数据同步', '提升稳定性']],
    );
    assert.equal(payload.primaryUpdateLink, 'https://releases.quorvella.invalid/0.5.0');
    await saveScreenshot(page, 'update-required');
  });

  const stamp = '2026-12-16T00:00:00Z';

  it('shows a "once" reminder and reports it read when the user acknowledges it', async () => {
    // The task ended with the update: in the whole run of that program the reminder was never asked for.
    await program.end();
    assert.deepEqual(await fakes.requests('service', '/public/force-reminder'), []);
    await fakes.reset('service');
    await fakes.service.set({
      reminder: {
        ok: true,
        data: { enabled: true, mode: 'once', type: 'warning', content: '请先备份数据', updatedAt: ` ${stamp} ` },
      },
    });
    await program.launch();
    await until('the reminder on screen', async () => (await program.visibleWindows())[titles.reminder]);
    const [fetched] = await fakes.requests('service', '/public/force-reminder');
    assert.match(fetched.query, /^clientVersion=0\.3\.24&source=windows&machineUuid=[^&]+$/);

    const page = await program.page('/windows/force-reminder.html');
    await until('the reminder text', () => page.evaluate(() => document.body.innerText.includes('请先备份数据')));
    await saveScreenshot(page, 'force-reminder');
    await page.evaluate(() =>
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '知道了').click(),
    );

    const report = await fakes.waitForRequest('service', '/public/force-reminder-read');
    assert.equal(
      report.body,
      JSON.stringify({
        updatedAt: stamp,
        clientVersion: '0.3.24',
        source: 'windows',
        machineUuid: machineOf(fetched.query),
      }),
    );
    await until('the reminder window hidden', async () => !(await program.visibleWindows())[titles.reminder]);
    const stored = await invoke(await program.page('/windows/index.html'), 'get_app_data');
    assert.deepEqual(stored.readForceReminderUpdatedAts, [stamp]);
    assert.equal(await invoke(page, 'get_force_reminder_payload'), null);
  });

  it('does not show the read reminder at the next start', async () => {
    await fakes.clearRequests('service');
    await program.restart();
    await fakes.waitForRequest('service', '/public/force-reminder');
    // The task ends after this fetch without a trace of its own; a round trip through the program after the fetch
    // finds no reminder held and its window hidden.
    const page = await program.page('/windows/force-reminder.html');
    assert.equal(await invoke(page, 'get_force_reminder_payload'), null);
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    assert.equal((await program.visibleWindows())[titles.reminder], undefined);
  });

  it('keeps a reminder behind the open notice when the version reply is slow', async () => {
    // The notice is asked for and the reminder fetched right after the reply, at 1.5 s, while the main thread may not
    // have shown the notice yet: the reminder still waits its twenty looks (8 s) beside the notice left open.
    await program.end();
    await fakes.reset('service');
    await fakes.service.set({
      reminder: { ok: true, data: { enabled: true, mode: 'always', type: 'info', content: '排在提示之后' } },
    });
    await fakes.route('service', 'GET', '/public/version', {
      delayHeadersMs: 1500,
      json: {
        data: {
          latestVersion: '0.3.24',
          minSupportedVersion: '0.3.0',
          releaseUrl: 'https://releases.quorvella.invalid',
        },
      },
    });
    program.editStore((data) => ({ ...data, securityNoticeAcknowledged: false }));
    await program.launch();
    const windows = await until(
      'the reminder on screen',
      async () => {
        const w = await program.visibleWindows();
        return w[titles.reminder] && w;
      },
      40000,
      200,
    );
    assert.ok(windows[titles.notice], 'the notice is still open beside the reminder');
    // The version reply (1.5 s) and the eight seconds of waiting behind the notice: never less after the launch.
    const shownAfter = Date.now() - program.startedAt;
    assert.ok(shownAfter >= 9500, `the reminder came ${shownAfter} ms after the launch, on top of the notice`);
  });
});
