// The program as a desktop program under Xvfb, which has no window manager and no tray host: every window's icon,
// page zoom held at 1, no engine menu in the pages but an editing menu in text fields, and closing the main window
// ending the program when no tray icon would lead back to it.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Program, sleep, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { appStore } from '../lib/store.js';
import { invoke, press } from '../lib/views.js';

const titles = {
  widget: 'Quorvella · 摘要',
  main: 'Quorvella',
  update: 'Quorvella · 更新提醒',
  securityNotice: 'Quorvella · 数据安全提示',
};
const exactly = (title) => `^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;

// The images of a window's _NET_WM_ICON: [{width, height, pixels}], each pixel an ARGB number.
async function windowIcons(program, id) {
  const out = await program.x11('xprop', '-id', id, '-notype', '32c', '_NET_WM_ICON');
  if (!out.includes('=')) return [];
  const numbers = out
    .slice(out.indexOf('=') + 1)
    .split(',')
    .map(Number);
  const icons = [];
  for (let i = 0; i + 1 < numbers.length; i += 2 + numbers[i] * numbers[i + 1]) {
    const [width, height] = [numbers[i], numbers[i + 1]];
    icons.push({ width, height, pixels: numbers.slice(i + 2, i + 2 + width * height) });
  }
  return icons;
}

// The screen rectangle of a visible window of the program, by title.
async function windowRect(program, title) {
  return until(`${title} on screen`, async () => {
    const [found] = await program.windowStack(exactly(title));
    const rect = found && (await program.visibleWindows())[title];
    return rect && { id: found.id, ...rect };
  });
}

// Every visible top-level window on the display: a menu the engine opens is one more.
async function topLevelWindows(program) {
  const out = await program.xdotool('search', '--onlyvisible', '--maxdepth', '1', '.*').catch(() => '');
  return new Set(out.split(/\s+/).filter(Boolean));
}

// A point of the first element matching `selector` (`across` its width, half-way down), in screen coordinates: the page
// fills its frameless window.
async function screenPoint(page, rect, selector, across = 0.5) {
  const point = await page.$eval(
    selector,
    (el, a) => {
      const r = el.getBoundingClientRect();
      return { x: r.left + r.width * a, y: r.top + r.height / 2 };
    },
    across,
  );
  return [String(Math.round(rect.x + point.x)), String(Math.round(rect.y + point.y))];
}

describe('the program on a desktop without a tray', { timeout: 180000 }, () => {
  // The notice is shown at start: one of the pop-ups is then on screen too.
  const program = new Program({ store: appStore({ securityNoticeAcknowledged: false }) });
  let main;
  before(async () => {
    await program.start();
    main = await program.page('/windows/index.html');
    // Shown 800 ms after start with the focus: it comes before the input below goes to other windows.
    await until('the security notice on screen', async () => (await program.visibleWindows())[titles.securityNotice]);
  });
  after(() => program.stop());

  it('keeps the widget and the main page at zoom 1 whatever Ctrl with the wheel or the keys asks', async () => {
    const widget = await program.page('/windows/widget.html');
    await until('the widget docked', async () => (await program.visibleWindows())[titles.widget]?.x === 8);
    assert.deepEqual(await invoke(widget, 'show_main_window'), { ok: true, value: null });
    // A hidden main window is shown and focused a moment after the command answers: the widget is raised below only
    // once that is done, or the main window would come up over it afterwards and take the keyboard.
    await until(
      'the main window on screen with the focus',
      async () => Boolean((await program.visibleWindows())[titles.main]) && main.evaluate(() => document.hasFocus()),
    );
    for (const [title, page] of [
      [titles.widget, widget],
      [titles.main, main],
    ]) {
      const rect = await windowRect(program, title);
      const zoom = () =>
        page.evaluate(() => ({
          ratio: window.devicePixelRatio,
          width: window.innerWidth,
          scale: window.visualViewport.scale,
        }));
      const before = await zoom();
      assert.deepEqual(before, { ratio: 1, width: rect.width, scale: 1 }, title);
      await page.evaluate(() => {
        window.__input = [];
        window.addEventListener('wheel', (e) => window.__input.push(`wheel ${e.ctrlKey}`), true);
        window.addEventListener('keydown', (e) => window.__input.push(`key ${e.key}`), true);
      });
      // Raise the window (main covers the widget's place otherwise) and give it the keyboard: with no window manager
      // both are the program's own doing.
      await program.xdotool('windowraise', rect.id);
      await program.xdotool('windowfocus', '--sync', rect.id);
      await program.xdotool('mousemove', String(rect.x + 60), String(rect.y + 60));
      await program.xdotool('keydown', 'ctrl', 'click', '4', 'click', '4', 'click', '4', 'keyup', 'ctrl');
      await program.xdotool('key', 'ctrl+plus', 'ctrl+equal');
      // A plain wheel step and a plain key after them: once the page has both, the zoom input before them is done.
      await program.xdotool('click', '5', 'key', 'shift');
      await until(`${title}: the plain input arrived`, () =>
        page.evaluate(() => window.__input.includes('wheel false') && window.__input.includes('key Shift')),
      );
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assert.deepEqual(await zoom(), before, `${title} after Ctrl+wheel and Ctrl+plus`);
    }
  });

  it('gives every window the program icon, 16 × 16 first, with larger sizes', async () => {
    const payload = {
      mode: 'available',
      currentVersion: '0.3.24',
      latestVersion: '9.1.0',
      minSupportedVersion: '0.1.0',
      notes: [],
      primaryUpdateLink: 'https://example.com/download',
      fallbackUpdateLink: null,
      errorMessage: null,
    };
    assert.deepEqual(await invoke(main, 'show_update_window', { payload }), { ok: true, value: null });
    await until('the update window on screen', async () => (await program.visibleWindows())[titles.update]);
    const shown = Object.keys(await program.visibleWindows()).sort();
    assert.deepEqual(shown, Object.values(titles).sort());
    for (const title of shown) {
      const [{ id }] = await program.windowStack(exactly(title));
      const icons = await windowIcons(program, id);
      assert.deepEqual(
        icons.map((i) => `${i.width}x${i.height}`),
        ['16x16', '32x32', '48x48', '64x64', '128x128'],
        title,
      );
      const pixel = (x, y) => icons[0].pixels[y * 16 + x];
      // The transparent ground in the corner, the blue title bar and the white pane of the window glyph.
      assert.deepEqual([pixel(0, 0), pixel(8, 4), pixel(8, 8)], [0x00000000, 0xff2563eb, 0xffffffff], title);
    }
    assert.deepEqual(await invoke(main, 'hide_update_window', {}), { ok: true, value: null });
  });

  it('opens no engine menu on a right click, and the four editing actions in a text field', async () => {
    const rect = await windowRect(program, titles.main);
    await program.xdotool('windowraise', rect.id);
    await press(main, '添加中转站');
    const field = 'div.fixed input[type="text"]'; // the form's address field
    await until('the station form', () => main.$(field));
    const windowsBefore = await topLevelWindows(program);
    await program.xdotool('mousemove', ...(await screenPoint(main, rect, 'h2')), 'click', '3');
    await main.focus(field);
    await main.keyboard.type('https://relay.example');
    await main.$eval(field, (el) => el.setSelectionRange(0, 5));
    // On the selected text, as a user would.
    await program.xdotool('mousemove', ...(await screenPoint(main, rect, field, 0.1)), 'click', '3');
    const items = await until('the editing menu', () =>
      main.evaluate(() => {
        const menu = document.querySelector('[role="menu"]');
        return (
          menu &&
          [...menu.querySelectorAll('[role="menuitem"]')].map((i) => [i.textContent, i.getAttribute('aria-disabled')])
        );
      }),
    );
    assert.deepEqual(items, [
      ['剪切', 'false'],
      ['复制', 'false'],
      ['粘贴', 'false'],
      ['全选', 'false'],
    ]);
    await saveScreenshot(main, 'main-text-field-menu');
    // Both right clicks are handled (the menu of the second is up); an engine menu is a window of its own and would be
    // mapped by now. Watched for a moment all the same.
    for (let i = 0; i < 5; ++i) {
      const added = [...(await topLevelWindows(program))].filter((id) => !windowsBefore.has(id));
      assert.deepEqual(added, [], 'no new top-level window');
      await sleep(200);
    }

    // The actions work on the field: cut the selection, select all, and paste the cut text over it. A right click
    // near the field's start opens the menu when none is open (on the selection, which it keeps).
    const choose = async (text) => {
      if (!(await main.$('[role="menu"]'))) {
        await program.xdotool('mousemove', ...(await screenPoint(main, rect, field, 0.1)), 'click', '3');
        await until('the editing menu', () => main.$('[role="menu"]'));
      }
      const at = await main.evaluate((t) => {
        const item = [...document.querySelectorAll('[role="menuitem"]')].find((i) => i.textContent === t);
        const r = item.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
      }, text);
      await program.xdotool(
        'mousemove',
        String(Math.round(rect.x + at[0])),
        String(Math.round(rect.y + at[1])),
        'click',
        '1',
      );
      await until(`the menu closed after ${text}`, async () => !(await main.$('[role="menu"]')));
    };
    const value = () => main.$eval(field, (el) => el.value);
    await choose('剪切');
    await until('the cut text gone', async () => (await value()) === '://relay.example');
    await choose('全选');
    assert.deepEqual(await main.$eval(field, (el) => [el.selectionStart, el.selectionEnd]), [
      0,
      '://relay.example'.length,
    ]);
    await choose('粘贴');
    await until('the cut text pasted over the field', async () => (await value()) === 'https');
    await main.$eval('div.fixed button[aria-label="关闭"]', (b) => b.click());
    await until('the station form closed', async () => !(await main.$(field)));
  });

  it('ends with exit code 0 when the main window is closed, after the save made before it', async () => {
    const data = await invoke(main, 'get_app_data');
    assert.equal(data.ok, true);
    const saved = await invoke(main, 'save_settings', { settings: { ...data.value.settings, opacity: 0.5 } });
    assert.equal(saved.value?.settings.opacity, 0.5, JSON.stringify(saved));
    // The header's close button, clicked as a user would (the page may be gone before a call into it could answer).
    const rect = await windowRect(program, titles.main);
    await program.xdotool('windowraise', rect.id);
    await program.xdotool(
      'mousemove',
      ...(await screenPoint(main, rect, 'header button[aria-label="关闭"]')),
      'click',
      '1',
    );
    const ended = await Promise.race([program.exited, sleep(10000).then(() => 'still running')]);
    assert.deepEqual(ended, { code: 0, signal: null });
    const stored = JSON.parse(
      readFileSync(join(program.home, '.local/share/com.quorvella.desktop/quorvella.json'), 'utf8'),
    );
    assert.equal(stored.settings.opacity, 0.5);
  });
});
