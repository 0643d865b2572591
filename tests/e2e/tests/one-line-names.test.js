// A station's name is one line wherever it comes from, and no message box grows past its screen. The program runs
// on a screen 1024 × 240 px with a store whose station name is "银行" and 120 line breaks (once such a name made
// the console's link question 1841 px high on a screen of 1000, the host and both buttons off the screen): the
// name loads as one line, an import makes its name one line, and the link question, asked with a long name of many
// lines and a long address, keeps to the screen. Pictures go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { Program, until } from '../lib/program.js';
import { saveScreenshot, saveWindowPicture } from '../lib/screenshots.js';
import { appStore, defaultSettings, station } from '../lib/store.js';
import { invoke } from '../lib/views.js';

const screen = { width: 1024, height: 240 };

describe('one-line names and message boxes within the screen', { timeout: 120000 }, () => {
  const program = new Program({
    screen: `${screen.width}x${screen.height}`,
    store: appStore({
      stations: [station('b1', { name: `银行${'\n'.repeat(120)}`, enabled: false })],
      settings: { widgetEnabled: false, alwaysOnTop: false },
    }),
  });
  let main;

  before(async () => {
    await program.start();
    main = await program.page('/windows/index.html');
  });
  after(() => program.stop());

  const storedNames = async () => (await invoke(main, 'get_app_data')).value.stations.map((s) => s.name);

  it('loads a stored name of line breaks as one line', async () => {
    assert.deepEqual(await storedNames(), [`银行${' '.repeat(120)}`]);
    await until('the card', () => main.evaluate(() => document.querySelectorAll('[data-station-id]').length === 1));
    await saveScreenshot(main, 'one-line-name-loaded');
  });

  it('keeps the link question within the screen, its host and buttons on it', async () => {
    const name = `${'长'.repeat(250)}${'\n'.repeat(120)}`;
    const url = `https://very-long-host-${'h'.repeat(60)}.example/${'p'.repeat(400)}`;
    const answer = invoke(main, 'confirm_open_external_url', { url, stationName: name, reason: 'cross_origin' });
    const [dialog] = await until('the link question', async () => {
      const found = await program.windowStack('外部链接确认$');
      return found.length && found;
    });
    await saveWindowPicture(program, dialog.title, 'one-line-name-link-question');
    const geometry = await program.xdotool('getwindowgeometry', '--shell', dialog.id);
    const [y, height] = ['Y', 'HEIGHT'].map((k) => Number(new RegExp(`${k}=(-?\\d+)`).exec(geometry)[1]));
    assert.ok(
      y >= 0 && y + height <= screen.height,
      `the box spans ${y} to ${y + height} on a screen of ${screen.height}`,
    );
    // Escape declines: nothing opens.
    await program.xdotool('windowfocus', '--sync', dialog.id, 'key', 'Escape');
    assert.deepEqual(await answer, { ok: true, value: null });
  });

  it('imports a name with line breaks as one line', async () => {
    const imported = await invoke(main, 'import_app_data', {
      input: {
        settings: defaultSettings,
        stations: [station('i1', { name: '\r\n中转\r\n站\u2028', enabled: false })],
        localStationReviews: [],
      },
    });
    assert.equal(imported.ok, true, JSON.stringify(imported));
    assert.deepEqual(await storedNames(), ['中转  站']);
    await saveScreenshot(main, 'one-line-name-imported');
  });
});
