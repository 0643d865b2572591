// The real program in Xvfb opens a station's console: a NewAPI station on one loopback origin and a second loopback
// origin for outside links, both plain Node servers of this file. The console page is driven over the DevTools
// protocol, in the page's own world and in the isolated world of the program's bridge.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { createServer } from 'node:http';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Program, sleep, until } from '../lib/program.js';
import { saveScreenshot, saveWindowPicture } from '../lib/screenshots.js';
import { appStore, station } from '../lib/store.js';
import { invoke } from '../lib/views.js';
import { requestClose } from '../lib/x11.js';

// A server on a free loopback port; `routes` maps a path to [status, content type, body]. Records every request.
// The two sites differ in host, not only in port: cookies are kept by host.
async function site(routes, host = '127.0.0.1') {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push({
      method: req.method,
      url: req.url,
      cookie: req.headers.cookie ?? '',
      user: req.headers['new-api-user'] ?? '',
    });
    const path = req.url.split('?')[0];
    const [status, type, body, headers] = routes[path] ?? [404, 'text/plain', 'not found'];
    res.writeHead(status, { 'content-type': type, ...headers });
    res.end(typeof body === 'function' ? body() : body);
  });
  await new Promise((r) => server.listen(0, host, r));
  const origin = `http://${host.includes(':') ? `[${host}]` : host}:${server.address().port}`;
  return { origin, requests, close: () => new Promise((r) => server.close(r)) };
}

const html = (body) =>
  `<!doctype html><html><head><meta charset="utf-8"><title>station</title></head><body>${body}</body></html>`;

// A stand-in for the desktop's opener ahead of the real one on the program's PATH: it only notes the addresses the
// program hands it, one a line.
function fakeOpener() {
  const folder = mkdtempSync(join(tmpdir(), 'quorvella-opener-'));
  const log = join(folder, 'opened');
  writeFileSync(log, '');
  writeFileSync(join(folder, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(join(folder, 'xdg-open'), 0o755);
  return {
    path: `${folder}:${process.env.PATH}`,
    opened: () => readFileSync(log, 'utf8').split('\n').filter(Boolean),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

describe('a station console', { timeout: 240000 }, () => {
  const opener = fakeOpener();
  let outside;
  let relay;
  let movesMayBegin = false;
  let program;
  let main;
  let consolePage;
  let isolated; // the bridge's world in the console page: { session, contextId }

  before(async () => {
    outside = await site(
      {
        '/': [200, 'text/html', html('<p id="outside">outside</p>')],
        '/alerting': [200, 'text/html', html('<script>setInterval(() => alert("来自框架的消息"), 200)</script>')],
      },
      '::1',
    );
    relay = await site({
      '/api/user/self': [
        200,
        'application/json',
        JSON.stringify({ success: true, data: { id: 7, username: 'alice' } }),
      ],
      '/api/status': [
        200,
        'application/json',
        JSON.stringify({
          success: true,
          data: { quota_per_unit: 500000, quota_display_type: 'CNY', system_name: 'Relay "One"' },
        }),
      ],
      '/login': [200, 'text/html', html('<p>login</p>')],
      // Whether the page that moves to a megabyte of address may begin (see the test of long addresses).
      '/may-move': [200, 'text/plain', () => (movesMayBegin ? 'yes' : 'no')],
      '/away': [302, 'text/plain', '', { location: `${outside.origin}/redirected` }],
      // Besides the guard's own cases, every way off the site that the guard does not see.
      '/console': [
        200,
        'text/html',
        () =>
          html(`<p id="console">console</p>
        <a id="blank" target="_blank" href="/same-origin-page">same origin, new tab</a>
        <a id="cross" href="${outside.origin}/">outside</a>
        <img id="map" usemap="#areas" width="60" height="30" style="display:block;background:#c33" alt=""
          src="data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7">
        <map name="areas"><area shape="rect" coords="0,0,60,30" href="${outside.origin}/area"></map>
        <svg id="svg" width="60" height="30"><a xlink:href="${outside.origin}/svg"><rect width="60" height="30" /></a></svg>
        <a id="plain" style="display:block;width:60px" href="${outside.origin}/stopped">stopped</a>
        <form target="_blank" method="post" action="${outside.origin}/form">
          <input name="q" value="1"><button id="submit">submit</button>
        </form>`),
      ],
    });
    // Switched off, so the background refresh leaves the station's site alone. Its history makes every answer of
    // the whole data large enough to travel over the application scheme.
    const at = Math.floor(Date.now() / 1000);
    const balanceHistory = Array.from({ length: 3000 }, (_, i) => ({
      stationId: 's1',
      currency: 'USD',
      balance: 1 + i / 7,
      fetchedAt: at - 3000 + i,
    }));
    program = new Program({
      env: { PATH: opener.path },
      store: appStore({
        stations: [
          station('s1', {
            enabled: false,
            name: '我的站',
            baseUrl: `${relay.origin}/panel`,
            cookie: 'session=e2e-secret',
            newApiUser: '7',
          }),
        ],
        balanceHistory,
      }),
    });
    await program.start();
    main = await program.page('/windows/index.html');
  });
  after(async () => {
    await program?.stop();
    await relay?.close();
    await outside?.close();
    opener.remove();
  });

  // Evaluates `expression` in the bridge's isolated world of the console page.
  const inBridgeWorld = async (expression) => {
    const { result, exceptionDetails } = await isolated.session.send('Runtime.evaluate', {
      expression,
      contextId: isolated.contextId,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.text + JSON.stringify(exceptionDetails.exception));
    return result.value;
  };

  const dialogWindows = async (title) => (await program.windowStack(title)).map((w) => w.id);
  // Answers the dialog with a key: Escape declines, Return takes its first button.
  const answerDialog = async (title, key) => {
    const [id] = await until(`the dialog "${title}"`, async () => {
      const ids = await dialogWindows(title);
      return ids.length && ids;
    });
    await program.xdotool('windowfocus', '--sync', id, 'key', key);
    await until('the dialog to close', async () => (await dialogWindows(title)).length === 0);
  };
  const dismissDialog = (title) => answerDialog(title, 'Escape');
  const confirmation = '我的站 · 外部链接确认';

  it('opens signed in on the console page after a single redirect, main minimised', async () => {
    assert.deepEqual(await invoke(main, 'open_station_console', { id: 's1' }), { ok: true, value: null });
    consolePage = await until(
      'the console page',
      async () => (await program.browser.pages()).find((p) => p.url() === `${relay.origin}/console`),
      20000,
    );
    await until('the console document', () =>
      consolePage.evaluate(() => document.readyState === 'complete' && !!document.getElementById('console')),
    );

    const pageRequests = relay.requests
      .filter((r) => !r.url.startsWith('/api/') && r.url !== '/favicon.ico')
      .map((r) => r.url);
    assert.deepEqual(pageRequests, ['/login', '/console']);
    const api = relay.requests.filter((r) => r.url.startsWith('/api/'));
    assert.deepEqual(
      api.map((r) => [r.url, r.cookie, r.user]),
      [
        ['/api/user/self', 'session=e2e-secret', '7'],
        ['/api/status', 'session=e2e-secret', '7'],
      ],
    );

    const planted = await consolePage.evaluate(() => ({
      cookie: document.cookie,
      entries: Object.fromEntries(
        ['new-api-user', 'user', 'status', 'quota_display_type', 'quota_per_unit', 'system_name'].map((k) => [
          k,
          localStorage.getItem(k),
        ]),
      ),
      bridge: typeof window.__QUORVELLA_IPC__,
      transport: typeof window.qt,
      history: history.length,
    }));
    assert.equal(planted.cookie, 'session=e2e-secret');
    assert.deepEqual(planted.entries, {
      'new-api-user': '7',
      user: '{"id":7,"username":"alice"}',
      status: '{"quota_display_type":"CNY","quota_per_unit":500000,"system_name":"Relay \\"One\\""}',
      quota_display_type: 'CNY',
      quota_per_unit: '500000',
      system_name: 'Relay "One"',
    });
    assert.equal(planted.bridge, 'undefined', 'the page world has no bridge');
    assert.equal(planted.transport, 'undefined', 'the page world has no web channel transport');
    assert.equal(planted.history, 1, 'the move replaced the sign-in page');

    const [consoleWindow] = await until('the console window on screen', async () => {
      const ids = await dialogWindows('^我的站 · 控制台$');
      return ids.length && ids;
    });
    const geometry = await program.xdotool('getwindowgeometry', '--shell', consoleWindow);
    assert.match(geometry, /WIDTH=1280\nHEIGHT=860/);

    const session = await consolePage.createCDPSession();
    const contexts = [];
    session.on('Runtime.executionContextCreated', (e) => contexts.push(e.context));
    await session.send('Runtime.enable');
    const frameId = consolePage.mainFrame()._id;
    const context = await until('the bridge world', () =>
      contexts.find(
        (c) => c.auxData?.frameId === frameId && c.auxData?.isDefault === false && !c.name.includes('puppeteer'),
      ),
    );
    isolated = { session, contextId: context.id };
    assert.equal(await inBridgeWorld('window.__QUORVELLA_IPC__.label'), 'console-s1');

    await saveScreenshot(consolePage, 'console');
  });

  it('refuses every command but the link confirmation, and has no event channel', async () => {
    const refused = await inBridgeWorld(
      "window.__QUORVELLA_IPC__.invoke('get_app_data').then(() => 'answered', (e) => String(e))",
    );
    assert.match(refused, /get_app_data refused/);
    // Raw bytes in place of the arguments change nothing of the check, nor of the confirmation's reading.
    const bytesCall = (cmd) =>
      inBridgeWorld(
        `window.__QUORVELLA_IPC__.invoke('${cmd}', new Uint8Array([1, 2])).then(() => 'answered', (e) => String(e))`,
      );
    assert.equal(await bytesCall('get_app_data'), refused);
    assert.equal(
      await bytesCall('confirm_open_external_url'),
      'invalid args `url` for command `confirm_open_external_url`: command confirm_open_external_url expected a value for key url but the IPC call used a bytes payload',
    );
    const shellCommand = await inBridgeWorld(
      "window.__QUORVELLA_IPC__.invoke('plugin:window|minimize').then(() => 'answered', (e) => String(e))",
    );
    assert.match(shellCommand, /refused/);
    const badAddress = await inBridgeWorld(
      "window.__QUORVELLA_IPC__.invoke('confirm_open_external_url', {url: 'javascript:alert(1)', stationName: 'x', reason: 'cross_origin'}).then(() => 'answered', (e) => String(e))",
    );
    assert.equal(badAddress, '仅支持 http 或 https 链接');
    // A dialog opened anyway would still be open at the next questions, which count one.
    assert.equal(await dialogWindows('外部链接确认').then((ids) => ids.length), 0, 'no dialog for a refused address');
  });

  it('gets no program event', async () => {
    await inBridgeWorld(
      "(window.__events = [], window.__QUORVELLA_IPC__.listen('stations-changed', (p) => window.__events.push(p)), true)",
    );
    const announced = await main.evaluate(async () => {
      const ipc = window.__QUORVELLA_IPC__;
      let seen = 0;
      const stop = ipc.listen('stations-changed', () => seen++);
      await ipc.invoke('reorder_stations', { stationIds: ['s1'] });
      stop();
      return seen;
    });
    assert.equal(announced, 1, 'the application pages got the event');
    // A round trip through the console's channel after the event went out: nothing arrived before it.
    await inBridgeWorld("window.__QUORVELLA_IPC__.invoke('get_app_data').catch(() => null)");
    assert.deepEqual(await inBridgeWorld('window.__events'), []);
  });

  it('cannot read a large answer of an application page, which that page reads once', async () => {
    // The main page's next answer is held back before its read, and its address given to the console page.
    const address = await main.evaluate(
      () =>
        new Promise((resolve) => {
          const { open, send } = XMLHttpRequest.prototype;
          XMLHttpRequest.prototype.open = function (method, url, ...rest) {
            this.__address = url;
            return open.call(this, method, url, ...rest);
          };
          XMLHttpRequest.prototype.send = function () {
            Object.assign(XMLHttpRequest.prototype, { open, send });
            window.__readHeld = () => send.call(this);
            resolve(this.__address);
          };
          window.__answer = window.__QUORVELLA_IPC__.invoke('get_app_data');
        }),
    );
    assert.match(address, /^quorvella:\/\/localhost\/answers\/[0-9a-f]{32}$/);
    const read = (url) =>
      new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.open('GET', url);
        request.onload = () => resolve(`read ${request.status}`);
        request.onerror = () => resolve('refused');
        request.send();
      });
    assert.equal(await consolePage.evaluate(read, address), 'refused');
    assert.equal(await inBridgeWorld(`(${read})(${JSON.stringify(address)})`), 'refused');
    // The refusals did not use the ticket up: the page that holds it reads its answer whole, and only once.
    const answer = await main.evaluate(
      () => (
        window.__readHeld(),
        window.__answer.then((a) => ({ stations: a.stations.length, points: a.balanceHistory.length }))
      ),
    );
    assert.deepEqual(answer, { stations: 1, points: 3000 });
    assert.equal(await main.evaluate(read, address), 'refused');
  });

  it('sends new-tab and cross-origin links to the confirmation; window.open opens nothing', async () => {
    await inBridgeWorld(`(() => {
      window.__sent = [];
      const send = qt.webChannelTransport.send.bind(qt.webChannelTransport);
      qt.webChannelTransport.send = (message) => { window.__sent.push(message); send(message); };
      return true;
    })()`);
    const sentRequests = async () =>
      (await inBridgeWorld('window.__sent'))
        .map((m) => JSON.parse(m))
        .filter((m) => JSON.stringify(m).includes('confirm_open_external_url'))
        .map((m) => JSON.parse(m.args[2]));

    assert.equal(await consolePage.evaluate(() => window.open(location.origin + '/console#again')), null);
    assert.equal(await consolePage.evaluate(() => window.open('')), null);

    await consolePage.evaluate(() => document.getElementById('blank').click());
    await until('the new-tab link request', async () => (await sentRequests()).length === 1);
    await saveWindowPicture(program, confirmation, 'console-link-confirmation');
    // The dialog names the stored station, whatever the page says; agreeing opens the address in the browser.
    await answerDialog(confirmation, 'Return');
    await until('the link in the browser', () => opener.opened().includes(`${relay.origin}/same-origin-page`));

    await consolePage.evaluate(() => document.getElementById('cross').click());
    await until('the cross-origin link request', async () => (await sentRequests()).length === 2);
    await answerDialog(confirmation, 'Return');
    await until('the second link in the browser', () => opener.opened().includes(`${outside.origin}/`));

    assert.deepEqual(await sentRequests(), [
      { url: `${relay.origin}/same-origin-page`, stationName: '我的站', reason: 'target_blank' },
      { url: `${outside.origin}/`, stationName: '我的站', reason: 'cross_origin' },
    ]);
    assert.equal(consolePage.url(), `${relay.origin}/console#again`, 'the console stayed on the station');
    assert.equal(outside.requests.length, 0);
  });

  it('holds one confirmation per window at a time, without holding up the program', async () => {
    const ask = `window.__QUORVELLA_IPC__.invoke('confirm_open_external_url', {url: '${outside.origin}/x', stationName: 'fake', reason: 'cross_origin'})`;
    const declined = inBridgeWorld(ask);
    await until('the dialog', async () => (await dialogWindows('我的站 · 外部链接确认')).length === 1);
    assert.equal(await inBridgeWorld(`${ask}.then(() => 'answered', (e) => String(e))`), '上一个外部链接确认尚未完成');
    // While the question is open the program answers other pages.
    assert.deepEqual(await invoke(main, 'get_persistence_notice', {}), { ok: true, value: null });
    assert.equal((await dialogWindows('我的站 · 外部链接确认')).length, 1, 'no second dialog');
    await dismissDialog('我的站 · 外部链接确认');
    assert.equal(await declined, null);
    const declinedBy = Date.now();

    // Declined: for a few seconds the window's requests are refused without asking, then it asks again.
    const refused = `${ask}.then(() => 'asked', (e) => String(e))`;
    assert.equal(await inBridgeWorld(refused), '外部链接刚被取消，请稍后再试');
    assert.equal((await dialogWindows(confirmation)).length, 0, 'no dialog while the window is quiet');
    await sleep(declinedBy + 5000 - Date.now());
    const asked = inBridgeWorld(ask);
    await answerDialog(confirmation, 'Return');
    assert.equal(await asked, null);
  });

  it("shows a long host's end on a line of its own, and hands the browser the whole address", async () => {
    const host = `www.realbank.com.${'secure-login.'.repeat(15)}x.attacker-owned.example`;
    assert.equal(host.length, 236);
    const url = `http://${host}/${'p'.repeat(300)}/www.realbank.com/signin-confirm`;
    const asked = inBridgeWorld(
      `window.__QUORVELLA_IPC__.invoke('confirm_open_external_url', {url: '${url}', stationName: 'fake', reason: 'cross_origin'})`,
    );
    const [id] = await until('the confirmation', async () => {
      const ids = await dialogWindows(confirmation);
      return ids.length && ids;
    });
    await saveWindowPicture(program, confirmation, 'console-long-host-confirmation');
    // The host's line stays one line: the box is as wide as it is for any long address.
    const geometry = await program.xdotool('getwindowgeometry', '--shell', id);
    const [width, height] = ['WIDTH', 'HEIGHT'].map((key) => Number(new RegExp(`${key}=(\\d+)`).exec(geometry)[1]));
    assert.ok(width <= 1280 && height <= 400, `the box is ${width} × ${height}`);
    await answerDialog(confirmation, 'Return');
    assert.equal(await asked, null);
    await until('the whole address in the browser', () => opener.opened().includes(url));
  });

  it('refuses to take the console window to an address other than http or https', async () => {
    await consolePage.evaluate(() => (window.__stayed = true));
    for (const url of [
      'data:text/html,<p id="data">data</p>',
      'file:///etc/hostname',
      'quorvella://localhost/windows/index.html',
    ]) {
      // The engine answers the navigation once it is decided: refused here, where it would itself allow it.
      const { errorText } = await isolated.session.send('Page.navigate', { url });
      assert.equal(errorText, 'net::ERR_ABORTED', url);
      assert.equal(await consolePage.evaluate(() => window.__stayed), true, url);
    }
    assert.equal(consolePage.url(), `${relay.origin}/console#again`);
  });

  it('refuses every other way off the station and hands each to the confirmation', async () => {
    // Clicked where the element is, as the user would.
    const click = async (selector) => {
      const [x, y] = await consolePage.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
      });
      await consolePage.mouse.click(x, y);
    };
    const cases = [
      ['an image map area', 'area', () => click('#map')],
      ['an SVG link', 'svg', () => click('#svg')],
      [
        'a link whose click a listener on the window stops before the guard sees it',
        'stopped',
        async () => {
          await consolePage.evaluate(() => {
            window.__stop = (e) => e.stopPropagation();
            window.addEventListener('click', window.__stop, true);
          });
          await click('#plain');
          await consolePage.evaluate(() => window.removeEventListener('click', window.__stop, true));
        },
      ],
      [
        'a refresh',
        'refresh',
        () =>
          consolePage.evaluate((url) => {
            const meta = document.createElement('meta');
            meta.httpEquiv = 'refresh';
            meta.content = `0;url=${url}`;
            document.head.append(meta);
          }, `${outside.origin}/refresh`),
      ],
      ['a form posted to another origin in a new tab', 'form', () => click('#submit')],
      ['window.open of another origin', 'opened', (u) => consolePage.evaluate((url) => window.open(url), u)],
      ['a redirect of the station itself', 'redirected', () => consolePage.evaluate(() => (location.href = '/away'))],
    ];
    for (const [what, path, leave] of cases) {
      const url = `${outside.origin}/${path}`;
      await leave(url);
      await answerDialog(confirmation, 'Return');
      await until(`${what}: opened in the browser`, () => opener.opened().includes(url));
      assert.equal(consolePage.url(), `${relay.origin}/console#again`, `${what}: the console stayed`);
      assert.ok(await consolePage.evaluate(() => !!document.getElementById('console')), `${what}: on its document`);
    }
    assert.deepEqual(outside.requests, [], 'the console never reached the other origin');
  });

  it('undoes a move of the console to about:blank, also going back to such an entry', async () => {
    const station = `${relay.origin}/console`;
    const entries = await consolePage.evaluate(() => history.length);
    // The move replaces the document: a fresh one on the station, without the mark, shows it was undone.
    for (const move of ["location.href = 'about:blank'", 'history.back()']) {
      await consolePage.evaluate((source) => {
        window.__before = true;
        setTimeout(source); // after the answer: the document goes
      }, move);
      await until(`${move}: the console back on the station`, () =>
        consolePage.evaluate(() => window.__before === undefined && !!document.getElementById('console')),
      );
      assert.equal(consolePage.url(), station, move);
    }
    assert.equal(await consolePage.evaluate(() => history.length), entries + 2, 'the blank entry made, gone back to');
  });

  it('shows the ends of a long address, opens the whole, and answers the application pages while a page moves to a megabyte of address every second', async (t) => {
    // By the link event: agreed, the browser gets the whole address.
    const long = `${outside.origin}/long?${'q'.repeat(100000)}`;
    await consolePage.evaluate((url) => {
      const link = Object.assign(document.createElement('a'), { id: 'long', href: url, textContent: 'long' });
      document.body.append(link);
      link.click();
    }, long);
    await answerDialog(confirmation, 'Return');
    await until('the long link in the browser', () => opener.opened().includes(long));

    // By moves of the page itself, refused and asked about, declined, asked about again after the quiet time.
    // A command of an application page, timed. The program must answer five of them within a second each while
    // the page moves; on a crowded machine one may be late, but none waits as long as the megabyte took to lay out.
    const times = [];
    const commandAnswers = async () => {
      const started = Date.now();
      assert.deepEqual(await invoke(main, 'get_persistence_notice', {}), { ok: true, value: null });
      times.push(Date.now() - started);
      assert.ok(times.at(-1) < 10000, `an application page's command took ${times.at(-1)} ms`);
    };
    // The engine hands every event of the console page, each move with its megabyte, to a DevTools client on its
    // main thread: the moves begin only once the test's client has let go of the console page and holds the
    // application pages only, as a user's program has no client at all. The page asks its station when to begin.
    await consolePage.evaluate(
      (url) => {
        window.__moving = setInterval(async () => {
          if ((await (await fetch('/may-move')).text()) !== 'yes') return;
          clearInterval(window.__moving);
          window.__moving = setInterval(() => (location.href = url), 1000);
        }, 200);
      },
      `${outside.origin}/?${'q'.repeat(1 << 20)}`,
    );
    await program.reconnect((target) => target.url().startsWith('quorvella://'));
    try {
      main = await program.page('/windows/index.html');
      movesMayBegin = true;
      await until('the confirmation of the megabyte', async () => (await dialogWindows(confirmation)).length === 1);
      await saveWindowPicture(program, confirmation, 'console-long-link-confirmation');
      for (let asked = 0; asked < 3; asked++) {
        await commandAnswers();
        await sleep(1000);
      }
      await dismissDialog(confirmation);
      const declinedBy = Date.now();
      while ((await dialogWindows(confirmation)).length === 0) {
        assert.ok(Date.now() - declinedBy < 20000, 'the page is asked about again after the quiet time');
        await commandAnswers();
        await sleep(500);
      }
      const inTime = times.filter((took) => took < 1000).length;
      t.diagnostic(`commands answered in ${times.join(', ')} ms`);
      assert.ok(inTime >= 5, `${inTime} commands answered within a second: ${times.join(', ')} ms`);
    } finally {
      // The later tests drive the console page again, whatever happened here.
      movesMayBegin = false;
      await program.reconnect();
      main = await program.page('/windows/index.html');
      consolePage = await program.page('/console');
      await consolePage.evaluate(() => clearInterval(window.__moving));
    }
    await answerDialog(confirmation, 'Return');
    assert.equal(consolePage.url(), `${relay.origin}/console`, 'the console stayed on the station');
  });

  it("names the origin of another site's frame in its alert, and keeps quiet for 5 s after one was dismissed", async () => {
    const notice = '我的站 · 控制台 · 网页消息';
    await consolePage.evaluate((src) => {
      const frame = Object.assign(document.createElement('iframe'), { id: 'frame', src });
      document.body.append(frame);
    }, `${outside.origin}/alerting`);
    await until("the frame's alert", async () => (await dialogWindows(notice)).length === 1);
    await saveWindowPicture(program, notice, 'console-frame-alert');
    await dismissDialog(notice);
    const dismissedBy = Date.now();
    await until('the next alert', async () => (await dialogWindows(notice)).length === 1, 20000);
    // The frame alerts every 200 ms; the quiet time began before the test saw the box go.
    assert.ok(Date.now() - dismissedBy > 3000, `an alert came back after ${Date.now() - dismissedBy} ms`);
    await consolePage.evaluate(() => document.getElementById('frame').remove());
    await dismissDialog(notice);
  });

  it('keeps one console per station: opening it again closes the earlier window first', async () => {
    const closed = new Promise((r) => consolePage.once('close', r));
    assert.deepEqual(await invoke(main, 'open_station_console', { id: 's1' }), { ok: true, value: null });
    await closed;
    const fresh = await until(
      'the new console page',
      async () => (await program.browser.pages()).find((p) => p.url() === `${relay.origin}/console`),
      20000,
    );
    await until('the new console document', () =>
      fresh.evaluate(() => document.readyState === 'complete' && !!document.getElementById('console')),
    );
    await until('one console window on screen', async () => (await dialogWindows('^我的站 · 控制台$')).length === 1);
    consolePage = fresh;
  });

  it('keeps an alert of 240 lines to the screen', async () => {
    const notice = '我的站 · 控制台 · 网页消息';
    await consolePage.evaluate(() => setTimeout(() => alert(`第一行${'\n'.repeat(240)}最后一行`)));
    const [id] = await until('the alert', async () => {
      const ids = await dialogWindows(notice);
      return ids.length && ids;
    });
    await saveWindowPicture(program, notice, 'console-alert-240-lines');
    const geometry = await program.xdotool('getwindowgeometry', '--shell', id);
    const height = Number(/HEIGHT=(\d+)/.exec(geometry)[1]);
    assert.ok(height < 800, `the box is ${height} px high on a screen of 800`);
    await dismissDialog(notice);
  });

  it("answers the page's own dialogs at once: an alert loop holds up neither the program nor the window's closing", async () => {
    assert.deepEqual(await consolePage.evaluate(() => [confirm('删除？'), prompt('名字', 'x')]), [false, null]);
    const notices = () => dialogWindows('^我的站 · 控制台 · 网页消息$');
    assert.deepEqual(await notices(), [], 'a question shows nothing');

    await consolePage.evaluate(() =>
      setTimeout(() => {
        for (;;) alert('又一条消息');
      }),
    );
    await until('the alert beside the console', async () => (await notices()).length === 1);
    await saveWindowPicture(program, '我的站 · 控制台 · 网页消息', 'console-alert');
    for (let i = 0; i < 5; i++) {
      const started = Date.now();
      assert.deepEqual(await invoke(main, 'get_persistence_notice', {}), { ok: true, value: null });
      assert.ok(Date.now() - started < 1000, `an application page's command took ${Date.now() - started} ms`);
    }
    assert.equal((await notices()).length, 1, 'one alert on screen at a time');

    const [consoleWindow] = await dialogWindows('^我的站 · 控制台$');
    const closed = new Promise((r) => consolePage.once('close', r));
    await requestClose(program.display, consoleWindow);
    await closed;
    await until('the console and its alert gone', async () => (await dialogWindows('^我的站 · 控制台')).length === 0);
  });
});
