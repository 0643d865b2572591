// Stations whose servers answer in the forms of older versions, or refuse for good, added through the main window's
// form against the loopback fakes: the card shows the balance the station's own console shows, or the one thing the
// user has to change. A sign-in that asks for a second step, or that the station refuses in its own words, is refused
// in the form and saves nothing. Screenshots of the cards and of the refused forms go to the build folder's e2e-screenshots/.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startFakes } from '../lib/fakes.js';
import { Program, until } from '../lib/program.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { addSignedInStation, balanceFigure, cardIds, clickText, field } from '../lib/station-form.js';
import { appStore } from '../lib/store.js';
import { invoke } from '../lib/views.js';

const store = appStore({
  stations: [],
  settings: { globalRefreshIntervalSec: 3600, widgetEnabled: false, alwaysOnTop: false },
});

const twoStepRefused = '该账号已开启两步验证，无法用账号密码登录，请改用手动凭证';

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

beforeEach(async () => {
  await fakes.reset();
  await fakes.service.set({
    detections: {
      [fakes.newapi.origin]: { stationType: 'newapi', label: 'NewAPI', minClientVersion: '0.0.0' },
      [fakes.sub2api.origin]: { stationType: 'sub2api', label: 'Sub2API', minClientVersion: '0.0.0' },
    },
  });
});

const loginLabel = (origin) => (origin === fakes.sub2api.origin ? '登录邮箱' : '登录账号');

// Fills in a relay station's address (its kind detected) and sign-in, then saves.
const addRelayStation = (origin, user, password) =>
  addSignedInStation(page, { origin, userLabel: loginLabel(origin), user, password });

async function addDeepSeekKey(key) {
  await clickText(page, 'button', '添加中转站');
  await clickText(page, 'button', '服务商');
  await clickText(page, 'button', 'API Key / Token');
  await (await field(page, 'API Key / Token')).type(key);
  await clickText(page, 'button', '保存并开始监控');
}

// The card of the station the last save added, once the form closed.
async function addedCard(before) {
  return until('the new station card', async () => (await cardIds(page)).find((id) => !before.includes(id)));
}

const cardText = (id) => page.$eval(`[data-station-id="${id}"]`, (card) => card.textContent);

// When the station's snapshot was last taken.
const fetchedAt = async (id) =>
  (await invoke(page, 'get_app_data', {})).value.snapshots.find((s) => s.stationId === id)?.fetchedAt;

test('each older server form shows its balance after the first refresh', async () => {
  const cases = [
    {
      form: 'Sub2API statistics without rpm/tpm and models null (v0.1.0-v0.1.19, idle day)',
      prepare: () =>
        fakes.sub2api.set({
          stats: {
            total_requests: 120,
            total_tokens: 50000,
            total_cost: 3.5,
            total_actual_cost: 3.25,
            today_requests: 10,
            today_tokens: 4000,
            today_input_tokens: 3000,
            today_output_tokens: 1000,
            today_cost: 0.5,
            today_actual_cost: 0.45,
            average_duration_ms: 850.5,
          },
          models: { models: null },
        }),
      add: () => addRelayStation(fakes.sub2api.origin, fakes.sub2api.email, fakes.sub2api.password),
      balance: '$12.50',
    },
    {
      form: 'DeepSeek amounts as JSON numbers (older documentation)',
      prepare: () =>
        fakes.route('deepseek-api', 'GET', '/user/balance', {
          json: {
            is_available: true,
            balance_infos: [{ currency: 'CNY', total_balance: 110, granted_balance: 10, topped_up_balance: 100 }],
          },
        }),
      add: () => addDeepSeekKey('sk-numbers'),
      balance: '¥110.00',
    },
    {
      form: 'DeepSeek amounts as strings (documented)',
      prepare: () =>
        fakes.route('deepseek-api', 'GET', '/user/balance', {
          json: {
            is_available: true,
            balance_infos: [
              { currency: 'CNY', total_balance: '110.00', granted_balance: '10.00', topped_up_balance: '100.00' },
            ],
          },
        }),
      add: () => addDeepSeekKey('sk-strings'),
      balance: '¥110.00',
    },
  ];
  for (const c of cases) {
    await fakes.reset('sub2api');
    await fakes.reset('deepseek-api');
    await c.prepare();
    const before = await cardIds(page);
    await c.add();
    const id = await addedCard(before);
    const shown = await until(`${c.form}: the refreshed balance`, async () => {
      const figure = await balanceFigure(page, id);
      return figure && figure !== '--' && figure;
    });
    assert.equal(shown, c.balance, c.form);
    assert.ok(!(await cardText(id)).includes('失败'), `${c.form}: ${await cardText(id)}`);
  }
  await saveScreenshot(page, 'server-forms-cards');
});

test('a refused API key shows what to do on the card', async () => {
  await fakes.route('deepseek-api', 'GET', '/user/balance', {
    status: 401,
    json: {
      error: {
        message: 'Authentication Fails, Your api key: ****abcd is invalid',
        type: 'authentication_error',
        param: null,
        code: 'invalid_request_error',
      },
    },
  });
  const before = await cardIds(page);
  await addDeepSeekKey('sk-revoked-abcd');
  const id = await addedCard(before);
  const message = 'DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key';
  await until('the refusal on the card', async () => (await cardText(id)).includes(message));
  await saveScreenshot(page, 'server-forms-refused-key');
});

// The sign-in of each relay kind through the form: the fake station's account and its sign-in route.
const newApiSignIn = () => ({
  kind: 'NewAPI',
  origin: fakes.newapi.origin,
  user: fakes.newapi.username,
  password: fakes.newapi.password,
  route: ['newapi', 'POST', '/api/user/login'],
});
const sub2ApiSignIn = () => ({
  kind: 'Sub2API',
  origin: fakes.sub2api.origin,
  user: fakes.sub2api.email,
  password: fakes.sub2api.password,
  route: ['sub2api', 'POST', '/api/v1/auth/login'],
});

// Adds the station of each kind with its sign-in answered by `k.reply`: the form shows `k.text` (or `text`), keeps the
// draft, saves nothing and asked the station once. `screenshot(k)` names the picture of the refused form, if any.
async function refusedInTheForm(kinds, text, screenshot = () => undefined) {
  for (const k of kinds) {
    const wanted = k.text ?? text;
    await fakes.route(...k.route, k.reply);
    const stored = (await invoke(page, 'get_app_data', {})).value.stations.length;
    await addRelayStation(k.origin, k.user, k.password);
    const shown = await until(`${k.kind}: the refusal in the form`, () =>
      page.evaluate((t) => [...document.querySelectorAll('div')].find((d) => d.textContent === t)?.textContent, wanted),
    );
    assert.equal(shown, wanted, k.kind);
    assert.equal((await fakes.requests(k.route[0], k.route[2])).length, 1, `${k.kind}: one sign-in`);
    // The draft stays for a change of credentials; nothing reached the store.
    assert.equal(await (await field(page, loginLabel(k.origin))).evaluate((i) => i.value), k.user, k.kind);
    assert.equal((await invoke(page, 'get_app_data', {})).value.stations.length, stored, k.kind);
    if (screenshot(k)) await saveScreenshot(page, screenshot(k));
    await page.$eval('h2', (title) => title.parentElement.querySelector('button[aria-label="关闭"]').click());
    await until('the form closed', async () => !(await page.$('input[type="password"]')));
    await fakes.reset(k.route[0]);
  }
}

test('a sign-in that asks for a second step is refused in the form and saves nothing', async () => {
  await refusedInTheForm(
    [
      {
        ...newApiSignIn(),
        reply: { json: { data: { require_2fa: true }, message: '请输入两步验证码', success: true } },
      },
      {
        ...sub2ApiSignIn(),
        reply: {
          json: {
            code: 0,
            message: 'success',
            data: { requires_2fa: true, temp_token: 'tmp-1', user_email_masked: 'a***e@example.com' },
          },
        },
      },
    ],
    twoStepRefused,
    (k) => k.kind === 'Sub2API' && 'server-forms-two-step-refused',
  );
});

// The station's own words, as it refused the password: a changed password on NewAPI, a disabled account on Sub2API.
test('a sign-in the station refuses shows its words in the form and saves nothing', async () => {
  await refusedInTheForm(
    [
      {
        ...newApiSignIn(),
        password: 'changed',
        reply: { json: { message: '用户名或密码错误，或用户已被封禁', success: false } },
        text: '登录被站点拒绝：\u2068用户名或密码错误，或用户已被封禁\u2069。请检查账号密码，或改用手动凭证',
      },
      {
        ...sub2ApiSignIn(),
        reply: {
          status: 403,
          json: { code: 403, message: 'user is not active', reason: 'USER_NOT_ACTIVE' },
        },
        text: '登录被站点拒绝：\u2068user is not active\u2069。请检查账号密码，或改用手动凭证',
      },
    ],
    undefined,
    (k) => `server-forms-sign-in-refused-${k.kind.toLowerCase()}`,
  );
});

// A session the station revoked (every session signed out, or the password changed): the next refresh, pressed with
// the keyboard alone, signs in once and the card shows the balance again, with no word of the refusal.
test('a revoked Sub2API session is signed in again once and the card shows its balance', async () => {
  const before = await cardIds(page);
  await addRelayStation(fakes.sub2api.origin, fakes.sub2api.email, fakes.sub2api.password);
  const id = await addedCard(before);
  await until('the first balance', async () => {
    const figure = await balanceFigure(page, id);
    return figure && figure !== '--';
  });
  await fakes.sub2api.set({ refuseToken: { code: 'TOKEN_REVOKED', message: 'Token has been revoked' } });
  await fakes.clearRequests('sub2api');
  const fetchedBefore = await fetchedAt(id);

  const refresh = `[data-station-id="${id}"] button[aria-label="刷新"]`;
  await until("the card's refresh button focused by Tab", async () => {
    await page.keyboard.press('Tab');
    return page.$eval(refresh, (button) => button === document.activeElement);
  });
  await page.keyboard.press('Enter');
  await until('the refresh after the sign-in', async () => (await fetchedAt(id)) !== fetchedBefore);
  const snap = (await invoke(page, 'get_app_data', {})).value.snapshots.find((s) => s.stationId === id);
  assert.equal(snap.status, 'success', snap.errorMessage);
  assert.equal((await fakes.requests('sub2api', '/api/v1/auth/login')).length, 1, 'one sign-in');
  assert.equal((await fakes.requests('sub2api', '/api/v1/auth/me')).length, 2, 'refused once, then taken');
  assert.ok(!(await cardText(id)).includes('Token has been revoked'));
  await page.$eval(`[data-station-id="${id}"]`, (card) => card.scrollIntoView({ block: 'center' }));
  await saveScreenshot(page, 'server-forms-revoked-session-signed-in-again');
});

// A browser check put in front of a station that signed in well: the card names the page instead of an expired
// session, signs in no more, and claims no figure of the failed refresh, nor does the detail view.
test('a browser check in front of a station is named on its card, which claims no figure', async () => {
  const before = await cardIds(page);
  await addRelayStation(fakes.newapi.origin, fakes.newapi.username, fakes.newapi.password);
  const id = await addedCard(before);
  await until('the first balance', async () => {
    const figure = await balanceFigure(page, id);
    return figure && figure !== '--';
  });
  const page403 = '<!DOCTYPE html><html lang="en-US"><head><title>Just a moment...</title></head><body></body></html>';
  await fakes.route('newapi', '*', '*', { status: 403, headers: { 'content-type': 'text/html' }, body: page403 });
  await fakes.clearRequests('newapi');

  const refreshed = await invoke(page, 'refresh_station', { id });
  assert.ok(refreshed.ok, refreshed.error);
  const webPage = '站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认';
  await until('the page named on the card', async () => (await cardText(id)).includes(webPage));
  const figure = (label) =>
    page.$eval(
      `[data-station-id="${id}"]`,
      (card, l) =>
        [...card.querySelectorAll('div')].find((d) => d.firstChild?.textContent === l)?.lastChild?.textContent,
      label,
    );
  assert.deepEqual([await figure('余额'), await figure('请求')], ['--', '--']);
  assert.equal((await fakes.requests('newapi', '/api/user/login')).length, 0, 'no password posted into the page');
  await page.$eval(`[data-station-id="${id}"]`, (card) => card.scrollIntoView({ block: 'center' }));
  await saveScreenshot(page, 'server-forms-web-page-card');

  await page.click(`[data-station-id="${id}"]`);
  const row = (label) =>
    page.evaluate(
      (l) => [...document.querySelectorAll('span')].find((s) => s.textContent === l)?.nextElementSibling?.textContent,
      label,
    );
  await until('the detail view', () => row('请求次数'));
  assert.deepEqual(
    [await row('请求次数'), await row('统计次数'), await row('Tokens'), await row('当前余额')],
    ['--', '--', '--', '--'],
  );
  await saveScreenshot(page, 'server-forms-web-page-detail');
});
