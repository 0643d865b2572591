// The pop-up views on the real program against the loopback fakes: the security notice until it is acknowledged,
// the forced reminder it holds back, and a required update that the widget's check at load raises and that no
// page can close; a recheck that cannot reach the service keeps it, only a real "no update" lifts it.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakes } from '../lib/fakes.js';
import { Program, until } from '../lib/program.js';
import { demandingVersion } from '../lib/demanding-store.js';
import { appStore } from '../lib/store.js';
import { invoke, press } from '../lib/views.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { focusedElement, keyboardOn } from '../lib/keyboard.js';

const titles = {
  notice: 'Quorvella · 数据安全提示',
  reminder: 'Quorvella · 强制提醒',
  update: 'Quorvella · 更新提醒',
};
const reminder = {
  enabled: true,
  mode: 'once',
  type: 'warning',
  content: '第一行\n<b>第二行</b>',
  updatedAt: '2026-12-16',
};
const required = {
  latestVersion: '9.1.0',
  minSupportedVersion: '9.0.0',
  releaseUrl: 'https://example.com/download',
  notes: ['修复 <b>数据</b> 问题', '提升速度'],
};

// Until the pop-up's focus is on its button `name`, with the ring a focused button shows.
const focusOn = (page, name) =>
  until(`the focus on "${name}"`, async () => {
    const now = await page.evaluate(focusedElement);
    return now?.tag === 'BUTTON' && now.text === name && now.ring !== 'none' && now;
  });

const buttons = (page) =>
  page.evaluate(() => [...document.querySelectorAll('button')].map((b) => b.textContent.trim()));

describe('the pop-ups', { timeout: 180000 }, () => {
  let fakes;
  const program = new Program({ loopback: true, store: appStore({ securityNoticeAcknowledged: false }) });
  before(async () => {
    fakes = await startFakes();
    await fakes.service.set({ reminder: { ok: true, data: reminder } });
    await program.start();
  });
  after(async () => {
    await program.stop();
    await fakes?.stop();
  });

  const visible = async (title) => (await program.visibleWindows())[title];

  it('shows the security notice and holds the reminder back until the notice is acknowledged', async () => {
    await until('the security notice', () => visible(titles.notice));
    const notice = await program.page('/windows/security-notice.html');
    // The window shows before its page has drawn its text.
    await until('the notice text', () => notice.evaluate(() => document.body.innerText.includes('数据安全提示')));
    await saveScreenshot(notice, 'security-notice');
    // The reminder reached the program while the notice is up (and the picture took its time); it waits for the
    // notice, and comes as soon as the notice is acknowledged.
    await fakes.waitForRequest('service', '/public/force-reminder');
    assert.equal(await visible(titles.reminder), undefined);
    await press(notice, '我已知晓');
    await until('the reminder instead of the notice', async () => {
      const windows = await program.visibleWindows();
      return windows[titles.reminder] && !windows[titles.notice];
    });
  });

  it('shows the forced reminder with its text as text', async () => {
    const shown = await program.page('/windows/force-reminder.html');
    const content = await until('the reminder text', () =>
      shown.evaluate(() => {
        const box = document.querySelector('[data-reminder-content]');
        return box?.textContent !== '暂无提醒内容' && box?.textContent;
      }),
    );
    assert.equal(content, reminder.content);
    assert.equal(await shown.evaluate(() => document.querySelector('[data-reminder-content] b')), null);
    assert.ok((await buttons(shown)).includes('知道了'));
    await focusOn(shown, '知道了');
    await saveScreenshot(shown, 'force-reminder');
    // A forced reminder has no way out but its button: Escape leaves it up and unread.
    await shown.keyboard.press('Escape');
    assert.equal((await invoke(shown, 'get_force_reminder_payload')).value?.content, reminder.content);
    assert.ok(await visible(titles.reminder));
  });

  it('shows a required update that the widget finds at load, and no page can close it', async () => {
    await fakes.service.set({ version: required });
    const widget = await program.page('/windows/widget.html');
    await widget.reload();
    await until('the update window', () => visible(titles.update));
    const update = await program.page('/windows/update.html');
    const text = await until('the required form', () =>
      update.evaluate(() => document.body.innerText.includes('Quorvella 必须更新') && document.body.innerText),
    );
    assert.match(text, /当前版本 0\.3\.24 已低于最低支持版本 9\.0\.0，需要先升级到 9\.1\.0 或更高版本。/);
    assert.match(text, /修复 <b>数据<\/b> 问题/);
    assert.deepEqual(await buttons(update), ['重新检查', '立即更新']);
    await focusOn(update, '立即更新');
    await saveScreenshot(update, 'update-required');
    await update.keyboard.press('Escape');
    assert.equal((await invoke(update, 'get_update_window_payload')).value?.mode, 'required');
    assert.ok(await visible(titles.update), 'Escape leaves a required update up');

    assert.deepEqual(await invoke(update, 'hide_update_window', {}), { ok: true, value: null });
    // After the refused hide's round trip the payload is still held and the window still up.
    assert.equal((await invoke(update, 'get_update_window_payload')).value?.mode, 'required');
    assert.ok(await visible(titles.update));
  });

  it('stays required when a recheck cannot reach the service', async () => {
    const update = await program.page('/windows/update.html');
    await fakes.route('service', 'GET', '/public/version', { status: 503, body: 'down' });
    await press(update, '重新检查');
    const line = await until('the check message on the card', () =>
      update.evaluate(() => document.body.innerText.match(/最近一次检查提示：.*/)?.[0]),
    );
    assert.equal(line, '最近一次检查提示：HTTP 503');
    assert.equal((await invoke(update, 'get_update_window_payload')).value.errorMessage, 'HTTP 503');
    assert.match(await update.evaluate(() => document.body.innerText), /Quorvella 必须更新/);
    assert.ok(await visible(titles.update));
  });

  it('closes when a recheck finds the running version current', async () => {
    const update = await program.page('/windows/update.html');
    await fakes.reset('service');
    await press(update, '重新检查');
    await until('the update window gone', async () => !(await visible(titles.update)));
    assert.deepEqual(await invoke(update, 'get_update_window_payload'), { ok: true, value: null });
  });

  it('shows twelve notes in a list with a thin scroll bar, centred on the screen at the height it fitted', async () => {
    await fakes.service.set({ version: demandingVersion });
    const widget = await program.page('/windows/widget.html');
    await widget.reload();
    const update = await program.page('/windows/update.html');
    await until('the available form', () => update.evaluate(() => document.body.innerText.includes('更新内容')));
    // Once the page has fitted its window to the card (taller than the configured 290 px and than the required
    // form shown before), the window is centred on the screen (1280 × 800, no panels) at that height.
    const fitted = () =>
      update.evaluate(() => {
        const card = document.querySelector('[data-notice-card]');
        return Math.max(248, Math.min(560, Math.ceil(Math.max(card.scrollHeight, card.offsetHeight) + 16)));
      });
    let last;
    await until('the window centred at its fitted height', async () => {
      last = await visible(titles.update);
      const centre = last && { x: last.x + last.width / 2, y: last.y + last.height / 2 };
      return last?.height === (await fitted()) && Math.abs(centre.x - 640) <= 1 && Math.abs(centre.y - 400) <= 1;
    }).catch((e) => {
      throw new Error(`${e.message}: ${JSON.stringify(last)}`);
    });
    const list = await update.evaluate(() => {
      const notes = document.querySelector('ul');
      return { scrolls: notes.scrollHeight > notes.clientHeight, bar: notes.offsetWidth - notes.clientWidth };
    });
    // The engine's classic scroll bar is 15 px wide with arrows; the list's own is a 6 px thumb.
    assert.deepEqual(list, { scrolls: true, bar: 6 });
    await press(update, '稍后提醒');
    await until('the update window gone', async () => !(await visible(titles.update)));
  });

  it('starts an available update on 立即更新, scrolls its notes by keyboard and postpones it on Escape', async () => {
    const widget = await program.page('/windows/widget.html');
    await widget.reload();
    await until('the update window', () => visible(titles.update));
    const update = await program.page('/windows/update.html');
    await until('the available form', () => update.evaluate(() => document.body.innerText.includes('更新内容')));
    await focusOn(update, '立即更新');
    await saveScreenshot(update, 'keyboard-update-available-focus');
    // Back past the buttons to the notes, which the page keys then scroll.
    const notes = await keyboardOn(update).tabTo('the notes', (f) => f.tag === 'UL', 6, { back: true });
    assert.equal(notes.now.label, '更新内容');
    const scrolled = () => update.evaluate(() => document.querySelector('ul').scrollTop);
    assert.equal(await scrolled(), 0);
    await update.keyboard.press('PageDown');
    await until('the notes scrolled by PageDown', async () => (await scrolled()) > 0);
    await update.keyboard.press('End');
    await until('the notes at their end', () =>
      update.evaluate(() => {
        const list = document.querySelector('ul');
        return Math.abs(list.scrollTop + list.clientHeight - list.scrollHeight) <= 1;
      }),
    );
    await saveScreenshot(update, 'keyboard-update-notes-scrolled');
    // Escape as the window system delivers it, to the window in front.
    const [window] = await program.windowStack(`^${titles.update}$`);
    await program.xdotool('windowfocus', '--sync', window.id);
    await program.xdotool('key', 'Escape');
    await until('the update window gone', async () => !(await visible(titles.update)));
    // Postponed, not ignored: the version is not stored as ignored.
    assert.equal(await update.evaluate(() => localStorage.getItem('quorvella.ignoredUpdateVersion')), null);
  });

  // Hidden and shown again at once, before the window system has taken the focus back from it: the page must hear
  // of the focus again, or its button shows no ring and takes no key.
  it('puts the focus on 立即更新 again when the window is shown right after it was hidden', async () => {
    const widget = await program.page('/windows/widget.html');
    await widget.reload();
    await until('the update window', () => visible(titles.update));
    const update = await program.page('/windows/update.html');
    await focusOn(update, '立即更新');
    const answers = await update.evaluate(async () => {
      const ipc = window.__QUORVELLA_IPC__;
      const payload = await ipc.invoke('get_update_window_payload', {});
      const hidden = new Promise((resolve) =>
        document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && resolve()),
      );
      await ipc.invoke('hide_update_window', {});
      await hidden;
      return ipc.invoke('show_update_window', { payload });
    });
    assert.equal(answers, null);
    await until('the update window again', () => visible(titles.update));
    await focusOn(update, '立即更新');
    await press(update, '稍后提醒');
    await until('the update window gone', async () => !(await visible(titles.update)));
  });
});
