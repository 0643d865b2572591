// A station's words as long or as odd as a station can make them, end to end on the loopback program and the fakes:
// a store that still holds a 16 MB message an older program kept, a 16 MB sign-in refusal behind a small gzip body,
// the add form's answer for a long refusal, and a refusal holding a right-to-left override inside the program's
// sentence on a card at the main window's own size. Pictures go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startFakes } from '../lib/fakes.js';
import { outOfOrder } from '../lib/glyph-order.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { addSignedInStation, cardIds, field } from '../lib/station-form.js';
import { appStore, snapshot, station } from '../lib/store.js';
import { invoke } from '../lib/views.js';

const refusedStart = '登录被站点拒绝：';
const refusedEnd = '。请检查账号密码，或改用手动凭证';
// The program's sentence for a refused sign-in, around the station's words.
const signInRefused = (words) => `${refusedStart}\u2068${words}\u2069${refusedEnd}`;
const codePoints = (text) => [...text].length;

// A message an older program kept whole: the store file grew past 16 MB with it.
const keptWhole = `${refusedStart}${'x'.repeat(16 << 20)}${refusedEnd}`;
// The message as the store loads it: its first 209 and last 50 code points.
const keptCut = `${refusedStart}${'x'.repeat(209 - codePoints(refusedStart))}…${'x'.repeat(50 - codePoints(refusedEnd))}${refusedEnd}`;

// A sign-in refusal of some 16 MB (under the client's 16 MiB limit), a few kilobytes once compressed.
const hugeReason = '账号已停用：';
const hugeRefusal = `${hugeReason}${'拒'.repeat(5_300_000)}`;
// The station's words as the card keeps them: one line of 200 code points, its first 149 and last 50.
const hugeWords = `${hugeReason}${'拒'.repeat(149 - codePoints(hugeReason))}…${'拒'.repeat(50)}`;

const storeFile = (program) => join(program.home, '.local/share/com.quorvella.desktop/quorvella.json');

let fakes;
let program;
let page;
let reachableAt;

// Stations the refresh loop leaves alone (disabled): one with the message kept whole, one that signs in at the fake.
const old = 'kept-whole';
const signIn = 'signs-in';

before(async () => {
  fakes = await startFakes();
  const store = appStore({
    stations: [
      station(old, { name: '旧消息站', enabled: false }),
      station(signIn, {
        name: '登录站',
        enabled: false,
        baseUrl: fakes.newapi.origin,
        authMode: 'login',
        cookie: '',
        newApiUser: '',
        loginUsername: fakes.newapi.username,
        loginPassword: fakes.newapi.password,
      }),
    ],
    snapshots: [snapshot(old, 0, { status: 'failed', errorMessage: keptWhole })],
    settings: { globalRefreshIntervalSec: 3600, widgetEnabled: false, alwaysOnTop: false },
  });
  program = new Program({ store, loopback: true });
  await program.start();
  page = await program.page('/windows/index.html');
  reachableAt = Date.now();
});

after(async () => {
  await program?.stop();
  await fakes?.stop();
});

// Measured from the moment the main page is on the DevTools endpoint (the start waits for all six pages): until it
// answers a script, draws the old station's card with the cut message and answers a command's round trip.
test('a store holding a 16 MB message opens, the main window answers within 2 s and the next save writes it cut', async (t) => {
  const drawn = await until('the card with the cut message', () =>
    page.evaluate((id) => document.querySelector(`[data-station-id="${id}"] .text-red-600`)?.textContent, old),
  );
  const data = await invoke(page, 'get_app_data', {});
  const answered = Date.now() - reachableAt;
  t.diagnostic(`the main window answered after ${answered} ms`);
  assert.ok(answered < 2000, `the main window answered after ${answered} ms`);
  assert.equal(drawn, keptCut);
  assert.ok(data.ok, data.error);
  assert.equal(data.value.snapshots.find((s) => s.stationId === old).errorMessage, keptCut);

  const saved = await invoke(page, 'save_settings', { settings: data.value.settings });
  assert.ok(saved.ok, saved.error);
  const written = JSON.parse(readFileSync(storeFile(program), 'utf8'));
  assert.equal(written.snapshots.find((s) => s.stationId === old).errorMessage, keptCut);
  assert.ok(statSync(storeFile(program)).size < 64 << 10);
  await saveScreenshot(page, 'station-words-kept-whole-card-390x720');
});

test('a 16 MB sign-in refusal behind a gzip body: one sign-in, an answer within a second, a store under 64 KB', async (t) => {
  await fakes.route('newapi', 'POST', '/api/user/login', {
    json: { success: false, message: hugeRefusal },
    gzip: true,
  });
  await fakes.clearRequests('newapi');
  const asked = Date.now();
  const refreshed = await invoke(page, 'refresh_station', { id: signIn });
  const answered = Date.now() - asked;
  assert.ok(refreshed.ok, refreshed.error);
  t.diagnostic(`the refresh answered after ${answered} ms`);
  assert.ok(answered < 1000, `the refresh answered after ${answered} ms`);
  const failed = refreshed.value.snapshots.find((s) => s.stationId === signIn);
  assert.equal(failed.status, 'failed');
  assert.equal(failed.errorMessage, signInRefused(hugeWords));
  assert.equal((await fakes.requests('newapi', '/api/user/login')).length, 1);
  const stored = statSync(storeFile(program)).size;
  t.diagnostic(`the store holds ${stored} bytes`);
  assert.ok(stored < 64 << 10, `a store of ${stored} bytes`);
  await fakes.reset('newapi');
});

test("the add form answers a long refusal with one bounded line of the station's words", async () => {
  const origin = fakes.newapi.origin;
  await fakes.service.set({
    detections: { [origin]: { stationType: 'newapi', label: 'NewAPI', minClientVersion: '0.0.0' } },
  });
  // Lines of words, a tab and a right-to-left override among them: one line of 200 code points in the form, each
  // control character a space.
  const reason = '密码错误\r\n';
  const refusal = `${reason}${'长'.repeat(3000)}\t\u202e末尾`;
  const words = `密码错误  ${'长'.repeat(149 - 6)}…${'长'.repeat(50 - 3)} 末尾`;
  await fakes.route('newapi', 'POST', '/api/user/login', { json: { success: false, message: refusal } });
  const stations = (await cardIds(page)).length;
  await addSignedInStation(page, { origin, user: fakes.newapi.username, password: 'changed' });
  const shown = await until('the refusal in the form', () =>
    page.evaluate(() => document.querySelector('.whitespace-pre-wrap.text-red-600')?.textContent),
  );
  assert.equal(shown, signInRefused(words));
  assert.ok(codePoints(shown) <= 260 && !/[\r\n]/.test(shown), shown);
  // The draft stays for another password; nothing was saved.
  assert.equal(await (await field(page, '登录账号')).evaluate((i) => i.value), fakes.newapi.username);
  assert.equal((await cardIds(page)).length, stations);
  await saveScreenshot(page, 'station-words-long-refusal-form');
  await page.$eval('h2', (title) => title.parentElement.querySelector('button[aria-label="关闭"]').click());
  await until('the form closed', async () => !(await page.$('input[type="password"]')));
  await fakes.reset('newapi');
});

// The card at the main window's own size (390 × 720): the station's words, an override and a right-to-left word
// among them, stand as one run inside the sentence, which reads from its first glyph to its last.
test('a refusal holding U+202E reads in order inside the sentence on the card', async () => {
  const refusal = '\u202e账户已冻结 12.34，请联系 מנהל';
  await fakes.route('newapi', 'POST', '/api/user/login', { json: { success: false, message: refusal } });
  const refreshed = await invoke(page, 'refresh_station', { id: signIn });
  assert.ok(refreshed.ok, refreshed.error);
  const message = refreshed.value.snapshots.find((s) => s.stationId === signIn).errorMessage;
  assert.equal(message, signInRefused('账户已冻结 12.34，请联系 מנהל'));

  const box = `[data-station-id="${signIn}"] .text-red-600 > div > bdi`;
  await until('the refusal on the card', () =>
    page.evaluate(
      (selector, text) => document.querySelector(selector)?.textContent === text,
      box,
      message.replace(/[\u2068\u2069]/g, ''),
    ),
  );
  assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [390, 720]);
  // The card, not the run: scrolling to the run would scroll the clamped box and cut its first line.
  await page.$eval(`[data-station-id="${signIn}"]`, (e) => e.scrollIntoView({ block: 'nearest' }));
  assert.deepEqual(await page.$eval(box, outOfOrder), []);
  await saveScreenshot(page, 'station-words-override-card-390x720');
  await fakes.reset('newapi');
});
