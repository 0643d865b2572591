// The start-up checks of quorvella-loopback against the fake maker's service: a required update opens the update
// window with its payload at start, and a reminder of mode "once" is shown, and not shown at the next start once
// its stamp is among the read marks. One user (HOME and store) across the three starts.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { Program, until } from '../lib/program.js';
import { startFakes } from '../lib/fakes.js';

const settings = {
  globalRefreshIntervalSec: 180, alwaysOnTop: false, autoLaunchEnabled: false, widgetEnabled: true,
  widgetAutoHideEnabled: false, lowBalancePopupEnabled: false, opacity: 0.82, statsRangeHours: 25,
  defaultTime: 'hour', refreshConcurrency: 3, androidBackgroundRefreshEnabled: true,
  androidLowBalanceNotificationEnabled: true, androidForceReminderNotificationEnabled: true,
};
const titles = { update: 'Quorvella · 更新提醒', notice: 'Quorvella · 数据安全提示', reminder: 'Quorvella · 强制提醒' };

describe('the start-up checks against the fake service', { timeout: 180000 }, () => {
  let fakes;
  // The notice counts as acknowledged, so that it neither covers nor delays the reminder.
  const program = new Program({
    loopback: true,
    store: { stations: [], settings, snapshots: [], securityNoticeAcknowledged: true, balanceHistory: [],
      localStationReviews: [], readForceReminderUpdatedAts: [] },
  });
  before(async () => {
    fakes = await startFakes();
  });
  after(async () => {
    await program.stop();
    await fakes?.stop();
  });

  it('opens the update window at start when the version is below the lowest supported one', async () => {
    await fakes.service.set({
      version: { latestVersion: 'v0.5.0', minSupportedVersion: '0.4.0', releaseUrl: ' https://releases.quorvella.invalid/0.5.0 ',
        notes: '修复数据同步\n提升稳定性' },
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

    // The task ended with the update: the reminder was never asked for.
    assert.deepEqual(await fakes.requests('service', '/public/force-reminder'), []);
  });

  it('shows a "once" reminder, and not again once it is marked read', async () => {
    const stamp = '2026-12-16T00:00:00Z';
    await fakes.reset('service');
    await fakes.service.set({
      reminder: { ok: true, data: { enabled: true, mode: 'once', type: 'warning', content: ' 请先备份数据 ', updatedAt: ` ${stamp} ` } },
    });
    await program.restart();
    await until('the reminder on screen', async () => (await program.visibleWindows())[titles.reminder]);
    assert.match((await fakes.requests('service', '/public/force-reminder'))[0].query,
      /^clientVersion=0\.3\.24&source=windows&machineUuid=[^&]+$/);

    // The read mark as acknowledging the reminder stores it (trimmed); the next start holds the reminder back.
    await program.end();
    program.editStore((data) => ({ ...data, readForceReminderUpdatedAts: [stamp] }));
    await fakes.clearRequests('service');
    await program.restart();
    await fakes.waitForRequest('service', '/public/force-reminder');
    // After the fetch reached the service and a round trip through a page, the reminder's window stays hidden.
    const page = await program.page('/windows/force-reminder.html');
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    assert.equal((await program.visibleWindows())[titles.reminder], undefined);
  });
});
