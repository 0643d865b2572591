// The main window's keyboard paths between its views, on the real program (quorvella-loopback against the fakes),
// with real key events only: a focused card moved both ways by Alt and the arrows, announced, its order kept after
// a restart; the focus on the detail's heading after a card opens, back on that card (scrolled into view) after
// 总览 or Escape, on the card in a deleted station's place, on the settings button after Escape leaves the settings,
// and on the first card after an import; the add form shown again as it was left, Tab reaching the sign-in fields
// its detection shows, and Enter saving it. Screenshots go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { shellDialogs } from '../lib/dialogs.js';
import { startFakes } from '../lib/fakes.js';
import { keyboardOn } from '../lib/keyboard.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { appStore, station } from '../lib/store.js';
import { invoke } from '../lib/views.js';

const sizes = {
  normal: { width: 390, height: 720 },
  wide: { width: 900, height: 1000 },
};
// More stations than the window shows: the far ones are reached by scrolling.
const stations = Array.from({ length: 24 }, (_, i) =>
  station(`k${String(i + 1).padStart(2, '0')}`, { name: `键盘站点 ${i + 1}`, enabled: false }),
);
const nameOf = Object.fromEntries(stations.map((s) => [s.id, s.name]));

describe('the main window’s views by keyboard', { timeout: 300000 }, () => {
  let fakes;
  let main;
  let files;
  const program = new Program({
    loopback: true,
    store: appStore({ stations, settings: { widgetEnabled: false, alwaysOnTop: false } }),
  });
  const { answerFileDialog, closeMessageBox } = shellDialogs(program);

  async function attach() {
    main = await program.page('/windows/index.html');
    await until('the main window shown', () => main.evaluate(() => document.visibilityState === 'visible'));
  }
  before(async () => {
    files = mkdtempSync(join(tmpdir(), 'quorvella-keyboard-'));
    fakes = await startFakes();
    await program.start();
    await attach();
  });
  after(async () => {
    await program.stop();
    await fakes?.stop();
    if (files) rmSync(files, { recursive: true, force: true });
  });

  const keys = () => keyboardOn(main);
  const focused = () => keys().focused();
  const tabTo = (what, wanted, limit = 80) => keys().tabTo(what, wanted, limit);
  const resize = ({ width, height }) => program.resizePage(main, 'Quorvella', width, height);
  const storedOrder = async () => (await invoke(main, 'get_app_data')).value.stations.map((s) => s.id);
  const drawnOrder = () =>
    main.evaluate(() =>
      [...document.querySelectorAll('[data-station-id]')].map((c) => c.getAttribute('data-station-id')),
    );
  const title = () => main.evaluate(() => document.querySelector('h1')?.textContent);
  const announced = () => main.evaluate(() => document.querySelector('[aria-live="polite"].sr-only')?.textContent);
  const overviewShown = (count) =>
    until('the overview with every card', () =>
      main.evaluate((n) => document.querySelectorAll('[data-station-id]').length === n, count),
    );
  // Starts the next Tab from the top of the page.
  const fromTop = () => main.evaluate(() => document.activeElement?.blur());
  // Until the focus is on the card of `id`, its stop, with the card whole inside the list's view.
  const focusOnCard = (id) =>
    until(`the focus on the card ${id}, in view`, () =>
      main.evaluate((wanted) => {
        const stop = document.activeElement;
        const card = stop?.closest('[data-station-id]');
        if (!card || card.getAttribute('data-station-id') !== wanted || !stop.hasAttribute('data-card-focus'))
          return false;
        const list = card.parentElement.getBoundingClientRect();
        const box = card.getBoundingClientRect();
        return box.top >= list.top - 1 && box.bottom <= list.bottom + 1;
      }, id),
    );
  const headingFocused = (name) =>
    until(`the focus on the heading "${name}"`, async () => {
      const now = await focused();
      return now?.tag === 'H1' && now.text === name && now;
    });

  it('moves a focused card both ways by Alt and the arrows, announced, and keeps the order after a restart', async () => {
    await resize(sizes.normal);
    await overviewShown(stations.length);
    await fromTop();
    await tabTo('the first card', (f) => f.card === 'k01' && f.label === nameOf.k01);
    const ids = stations.map((s) => s.id);
    const moves = [
      ['ArrowDown', ['k02', 'k01', 'k03'], `${nameOf.k01} 已移到第 2 位`],
      ['ArrowRight', ['k02', 'k03', 'k01'], `${nameOf.k01} 已移到第 3 位`],
      ['ArrowUp', ['k02', 'k01', 'k03'], `${nameOf.k01} 已移到第 2 位`],
      ['ArrowLeft', ['k01', 'k02', 'k03'], `${nameOf.k01} 已移到第 1 位`],
      ['ArrowDown', ['k02', 'k01', 'k03'], `${nameOf.k01} 已移到第 2 位`],
      ['ArrowDown', ['k02', 'k03', 'k01'], `${nameOf.k01} 已移到第 3 位`],
    ];
    // The first move as the window system delivers the keys (Qt passes Alt and an arrow on to the page); the
    // others through the DevTools protocol.
    const [window] = await program.windowStack('^Quorvella$');
    await program.xdotool('windowfocus', '--sync', window.id);
    for (const [i, [key, head, note]] of moves.entries()) {
      if (i === 0)
        await program.xdotool('key', 'alt+Down'); // the first move is Alt+ArrowDown
      else await keys().chord('Alt', key);
      const order = [...head, ...ids.slice(3)];
      await until(`Alt+${key}: the order saved`, async () => (await storedOrder()).join() === order.join());
      await until(`Alt+${key}: the cards drawn in it`, async () => (await drawnOrder()).join() === order.join());
      await focusOnCard('k01');
      assert.equal(await announced(), note, `Alt+${key}`);
    }
    // The moved card shows the ring a focused button has.
    const ring = (await focused()).ring;
    assert.notEqual(ring, 'none');
    await saveScreenshot(main, 'keyboard-card-moved-390x720');
    await resize(sizes.wide);
    await keys().chord('Alt', 'ArrowLeft');
    await until('the move at 900 × 1000', async () => (await storedOrder()).slice(0, 3).join() === 'k02,k01,k03');
    await focusOnCard('k01');
    assert.equal((await focused()).ring, ring);
    await saveScreenshot(main, 'keyboard-card-moved-900x1000');
    await keys().chord('Alt', 'ArrowRight');
    const kept = ['k02', 'k03', 'k01', ...ids.slice(3)];
    await until('the last move saved', async () => (await storedOrder()).join() === kept.join());

    await program.restart();
    await attach();
    await overviewShown(stations.length);
    assert.deepEqual(await drawnOrder(), kept);
    assert.deepEqual(await storedOrder(), kept);
  });

  it('puts the focus on the heading of an opened station and back on its card, in view, by Escape and by 总览', async () => {
    await resize(sizes.normal);
    await fromTop();
    const far = 'k20';
    await tabTo(`the card ${far}`, (f) => f.card === far && f.label === nameOf[far]);
    for (const back of ['Escape', '总览']) {
      await main.keyboard.press('Enter');
      await headingFocused(nameOf[far]);
      if (back === 'Escape') {
        await saveScreenshot(main, 'keyboard-detail-heading-390x720');
        await main.keyboard.press('Escape');
      } else {
        await tabTo('"总览"', (f) => f.text === '总览');
        await main.keyboard.press('Enter');
      }
      await until(`back on the overview by ${back}`, async () => (await title()) === 'Quorvella');
      await focusOnCard(far);
    }
    await resize(sizes.wide);
    await main.keyboard.press('Enter');
    const heading = await headingFocused(nameOf[far]);
    assert.notEqual(heading.ring, 'none');
    await saveScreenshot(main, 'keyboard-detail-heading-900x1000');
    await main.keyboard.press('Escape');
    await focusOnCard(far);
    await resize(sizes.normal);
  });

  it('puts the focus after a delete on the card that took its place', async () => {
    const order = await storedOrder();
    const [gone, next] = [order[4], order[5]];
    await fromTop();
    await tabTo(`the card ${gone}`, (f) => f.card === gone && f.label === nameOf[gone]);
    await main.keyboard.press('Enter');
    await headingFocused(nameOf[gone]);
    await tabTo('"删除"', (f) => f.label === '删除');
    await main.keyboard.press('Enter');
    await until('the station deleted', async () => !(await storedOrder()).includes(gone));
    await focusOnCard(next);
  });

  it('goes back from the settings on Escape, with the focus on their button', async () => {
    await fromTop();
    await tabTo('"设置"', (f) => f.label === '设置');
    await main.keyboard.press('Enter');
    await until('the settings', async () => (await title()) === '偏好设置');
    await tabTo('"导出配置"', (f) => f.text === '导出配置');
    await main.keyboard.press('Escape');
    await until('the overview', async () => (await title()) === 'Quorvella');
    await until('the focus on "设置"', async () => (await focused())?.label === '设置');
  });

  it('puts the focus on the first card after an import', async () => {
    const path = join(files, 'export.json');
    const prompt = async (name, typed) => {
      await until(`the field of "${name}"`, async () => {
        const now = await focused();
        return now?.tag === 'INPUT' && now.dialog === name;
      });
      await main.keyboard.type(typed);
      await main.keyboard.press('Enter');
    };
    const confirmed = async (button) => {
      await until(`the focus on "${button}"`, async () => (await focused())?.text === button);
      await main.keyboard.press('Enter');
    };
    await main.keyboard.press('Enter');
    await until('the settings', async () => (await title()) === '偏好设置');
    await tabTo('"导出配置"', (f) => f.text === '导出配置');
    await main.keyboard.press('Enter');
    await confirmed('继续导出');
    await prompt('设置导出 key', 'kb12cd');
    await prompt('确认导出 key', 'kb12cd');
    await answerFileDialog('导出 Quorvella 配置', path);
    await closeMessageBox('导出成功');

    // The import brings the stations back in the exported order; the first card then has the focus.
    const exported = await storedOrder();
    await until('the focus back on "导出配置"', async () => (await focused())?.text === '导出配置');
    await tabTo('"导入配置"', (f) => f.text === '导入配置');
    await main.keyboard.press('Enter');
    await confirmed('继续导入');
    await answerFileDialog('导入 Quorvella 配置', path);
    await prompt('输入导入 key', 'kb12cd');
    await closeMessageBox('导入成功');
    await until('the overview', async () => (await title()) === 'Quorvella');
    const imported = await storedOrder();
    assert.equal(imported.length, exported.length);
    await focusOnCard(imported[0]);
  });

  it('shows the add form as it was left, takes Tab to the detected sign-in fields and saves on Enter', async () => {
    const origin = fakes.newapi.origin;
    await fakes.service.set({
      detections: { [origin]: { stationType: 'newapi', label: 'NewAPI', minClientVersion: '0.0.0' } },
    });
    const dialogShown = (shown) =>
      until(`the add form ${shown ? 'shown' : 'closed'}`, () =>
        main.evaluate(
          (s) => (document.querySelector('[role="dialog"][aria-label="添加中转站"]') !== null) === s,
          shown,
        ),
      );
    const fieldLabel = () => main.evaluate(() => document.activeElement?.closest('label')?.firstChild?.textContent);
    const address = () =>
      main.evaluate(
        () =>
          [...document.querySelectorAll('label')]
            .find((l) => l.firstChild?.textContent === '地址 URL')
            ?.querySelector('input').value,
      );

    await fromTop();
    await tabTo('"添加中转站"', (f) => f.text === '添加中转站');
    await main.keyboard.press('Enter');
    await dialogShown(true);
    await main.keyboard.type('https://keep.example/typed');
    await main.keyboard.press('Escape');
    await dialogShown(false);
    await until('the focus on "添加中转站"', async () => (await focused())?.text === '添加中转站');
    for (const size of [sizes.normal, sizes.wide]) {
      await resize(size);
      await main.keyboard.press('Enter');
      await dialogShown(true);
      assert.equal(await address(), 'https://keep.example/typed');
      await saveScreenshot(main, `keyboard-station-form-refilled-${size.width}x${size.height}`);
      await main.keyboard.press('Escape');
      await dialogShown(false);
    }
    await resize(sizes.normal);

    // The address replaced; Tab leaves it for "低余额阈值", and the detection's sign-in fields take the focus.
    await main.keyboard.press('Enter');
    await dialogShown(true);
    await until('the focus in the address', async () => (await fieldLabel()) === '地址 URL');
    await keys().chord('Control', 'a');
    await main.keyboard.type(origin);
    await main.keyboard.press('Tab');
    await until('the focus on the sign-in field the detection showed', async () => (await fieldLabel()) === '登录账号');
    await main.keyboard.type(fakes.newapi.username);
    await main.keyboard.press('Tab');
    assert.equal(await fieldLabel(), '登录密码');
    await main.keyboard.type(fakes.newapi.password);
    const before = await storedOrder();
    await main.keyboard.press('Enter');
    await dialogShown(false);
    const added = await until('the station saved', async () => {
      const now = await storedOrder();
      return now.length === before.length + 1 && now.at(-1);
    });
    assert.equal((await invoke(main, 'get_app_data')).value.stations.at(-1).baseUrl, origin);
    assert.ok(!before.includes(added));
    // Saved, the form starts empty again.
    await until('the focus on "添加中转站"', async () => (await focused())?.text === '添加中转站');
    await main.keyboard.press('Enter');
    await dialogShown(true);
    assert.equal(await address(), '');
    await main.keyboard.press('Escape');
    await dialogShown(false);
  });
});
