// The real program in Xvfb: windows at start, the page policy, shared page storage, the bridge and its
// refusals, the single-instance hand-over and its socket, and the core limit of every process.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Program, programPath, startProgramAt, until } from '../lib/program.js';
import { navigationOutcome } from '../lib/navigation.js';
import { processTree } from '../lib/processes.js';
import { saveScreenshot } from '../lib/screenshots.js';
import { appStore } from '../lib/store.js';
import { invoke } from '../lib/views.js';

const pages = {
  widget: '/windows/widget.html',
  main: '/windows/index.html',
  update: '/windows/update.html',
  securityNotice: '/windows/security-notice.html',
  forceReminder: '/windows/force-reminder.html',
  lowBalanceAlert: '/windows/low-balance-alert.html',
};

// The web engine's processes of the program as {browser, renderer, …: count}.
async function engineProcesses(program) {
  const session = await program.browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  const counts = {};
  for (const { type } of processInfo) counts[type] = (counts[type] ?? 0) + 1;
  return counts;
}

describe('the window shell', { timeout: 120000 }, () => {
  // The security notice counts as acknowledged: the start-up checks would otherwise show it 800 ms after start.
  const program = new Program({ store: appStore({ settings: { autoLaunchEnabled: true } }) });
  before(() => program.start());
  after(() => program.stop());

  it('shows only the widget, sized by its page and docked at the screen edge, with the five other pages loaded', async () => {
    // The window opens at its configured place; the widget page then sizes it for an empty store and docks it at the
    // nearest screen edge, 8 px in.
    const windows = await until('the widget docked on screen', async () => {
      const w = await program.visibleWindows();
      return w['Quorvella · 摘要']?.height === 175 && w['Quorvella · 摘要']?.x === 8 && w;
    });
    assert.deepEqual(Object.keys(windows), ['Quorvella · 摘要']);
    assert.deepEqual(windows['Quorvella · 摘要'], { x: 8, y: 100, width: 210, height: 175 });

    for (const [name, path] of Object.entries(pages)) {
      const page = await program.page(path);
      const state = await until(`${name} loaded`, () =>
        page.evaluate(
          () =>
            document.readyState === 'complete' && {
              visibility: document.visibilityState,
              label: window.__QUORVELLA_IPC__.label,
              // createRoot marks its container: the page's entry module ran.
              rendered: [...document.querySelectorAll('body > div')].some((el) =>
                Object.keys(el).some((k) => k.startsWith('__reactContainer')),
              ),
            },
        ),
      );
      assert.equal(state.visibility, name === 'widget' ? 'visible' : 'hidden', name);
      assert.ok(state.rendered, `${name} rendered its root component`);
    }
    await saveScreenshot(await program.page(pages.widget), 'widget-empty-store');
    const labels = await Promise.all(
      Object.values(pages).map(async (p) => (await program.page(p)).evaluate(() => window.__QUORVELLA_IPC__.label)),
    );
    assert.deepEqual(labels, ['widget', 'main', 'update', 'security-notice', 'force-reminder', 'low-balance-alert']);
  });

  it('runs the start-up checks, which fail quietly against the placeholder service', async () => {
    const line = await until(
      'the failed version check on standard error',
      () => /^启动时检查强制更新失败: .*$/m.exec(program.output)?.[0],
    );
    assert.match(line, /service\.quorvella\.invalid/);
    assert.deepEqual(Object.keys(await program.visibleWindows()), ['Quorvella · 摘要']);
    // The pages' own failed checks, and anything else a page logs, stay in the pages' consoles.
    const widget = await program.page(pages.widget);
    await widget.evaluate(() => console.error('[探针] 只在页面的控制台'));
    await new Promise((r) => setTimeout(r, 1000));
    assert.doesNotMatch(program.output, /^js:|探针/m);
    // Nor does the engine's account of the graphics it found, which comes at every start without OpenGL (Xvfb).
    assert.doesNotMatch(program.output, /qt\.webenginecontext|Init Parameters/);
  });

  it('refuses an inline script by the page policy', async () => {
    const page = await program.page(pages.main);
    const outcome = await page.evaluate(
      () =>
        new Promise((resolve) => {
          window.__inlineRan = false;
          document.addEventListener(
            'securitypolicyviolation',
            (e) => resolve({ directive: e.effectiveDirective, ran: window.__inlineRan }),
            { once: true },
          );
          const script = document.createElement('script');
          script.textContent = 'window.__inlineRan = true;';
          document.head.appendChild(script);
          setTimeout(() => resolve({ directive: null, ran: window.__inlineRan }), 2000);
        }),
    );
    assert.deepEqual(outcome, { directive: 'script-src-elem', ran: false });
    const policy = await page.evaluate(
      () => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
    );
    assert.match(policy, /^default-src 'self'; script-src 'self'( 'sha256-[A-Za-z0-9+/=]+')+; style-src/);
  });

  it('shares page storage between windows, live', async () => {
    const widget = await program.page(pages.widget);
    const main = await program.page(pages.main);
    await main.evaluate(() => {
      window.__storageEvents = [];
      window.addEventListener('storage', (e) => window.__storageEvents.push([e.key, e.newValue]));
    });
    await widget.evaluate(() => localStorage.setItem('quorvella.e2e', 'from the widget'));
    assert.equal(await main.evaluate(() => localStorage.getItem('quorvella.e2e')), 'from the widget');
    await until('the storage event in main', () => main.evaluate(() => window.__storageEvents.length > 0));
    assert.deepEqual(await main.evaluate(() => window.__storageEvents), [['quorvella.e2e', 'from the widget']]);
  });

  it('hands program commands to the dispatcher and shell commands to the shell, with their refusals', async () => {
    const main = await program.page(pages.main);
    const cases = [
      ['a program command reaches the dispatcher', 'get_persistence_notice', undefined, { ok: true, value: null }],
      [
        'a name the dispatcher does not know',
        'get_app_data_',
        undefined,
        { ok: false, error: 'Command get_app_data_ not found' },
      ],
      ['the application name', 'plugin:app|name', undefined, { ok: true, value: 'Quorvella' }],
      ['the application identifier', 'plugin:app|identifier', undefined, { ok: true, value: 'com.quorvella.desktop' }],
      ['the application version', 'plugin:app|version', undefined, { ok: true, value: '0.3.24' }],
      [
        'a shell command that is not granted',
        'plugin:window|set_position',
        { x: 1, y: 1 },
        { ok: false, error: 'Command plugin:window|set_position not found' },
      ],
      [
        'a missing argument',
        'plugin:opener|open_url',
        {},
        {
          ok: false,
          error:
            'invalid args `url` for command `plugin:opener|open_url`: command plugin:opener|open_url missing required key url',
        },
      ],
      [
        'an argument of the wrong type',
        'plugin:window|set_min_size',
        { size: 5 },
        {
          ok: false,
          error:
            'invalid args `size` for command `plugin:window|set_min_size`: invalid type: integer `5`, expected struct LogicalSize',
        },
      ],
      [
        'a link outside the opener scope',
        'plugin:opener|open_url',
        { url: 'file:///etc/passwd' },
        { ok: false, error: 'link file:///etc/passwd refused: only http, https, mailto and tel links can be opened' },
      ],
      [
        'a file no dialog returned',
        'plugin:fs|read_text_file',
        { path: '/etc/hostname' },
        {
          ok: false,
          error: 'path /etc/hostname refused: only files chosen in a file dialog during this run can be used',
        },
      ],
    ];
    for (const [name, cmd, args, expected] of cases) assert.deepEqual(await invoke(main, cmd, args), expected, name);
  });

  it('gives a sub-frame no way to the bridge', async () => {
    const main = await program.page(pages.main);
    const frame = await main.evaluate(async () => {
      const f = document.createElement('iframe');
      f.src = '/windows/widget.html';
      document.body.appendChild(f);
      await new Promise((resolve) => f.addEventListener('load', resolve));
      const w = f.contentWindow;
      const seen = { transport: typeof w.qt, bridge: typeof w.__QUORVELLA_IPC__ };
      f.remove();
      return seen;
    });
    assert.deepEqual(frame, { transport: 'undefined', bridge: 'undefined' });
  });

  // window.open is not driven here: under DevTools a new window waits for the debugger to attach to it.
  it('keeps a page on the application origin', async () => {
    const page = await program.page(pages.update);
    const outcome = await navigationOutcome(page, () =>
      page.evaluate(() => {
        window.__stayed = true;
        window.location.href = 'https://example.com/';
      }),
    );
    assert.deepEqual(outcome, { refused: true });
    assert.equal(page.url(), 'quorvella://localhost/windows/update.html');
    assert.equal(await page.evaluate(() => window.__stayed), true);
    assert.equal((await program.browser.pages()).length, 6);
  });

  it('lets a page size its own window within its bounds', async () => {
    const page = await program.page(pages.widget);
    const before = (await program.visibleWindows())['Quorvella · 摘要'];
    for (const [cmd, args] of [
      ['plugin:window|set_min_size', { size: { width: 150, height: 90 } }],
      ['plugin:window|set_max_size', { size: { width: 300, height: 200 } }],
      ['plugin:window|set_size', { width: 320, height: 150 }],
    ])
      assert.deepEqual(await invoke(page, cmd, args), { ok: true, value: null }, cmd);
    await until('the new size', () => page.evaluate(() => window.innerWidth === 300 && window.innerHeight === 150));
    assert.deepEqual((await program.visibleWindows())['Quorvella · 摘要'], {
      x: before.x,
      y: before.y,
      width: 300,
      height: 150,
    });
  });

  it('brings the main window up on a second start, with "main-window-shown" only when it was hidden', async () => {
    const main = await program.page(pages.main);
    await main.evaluate(() => {
      window.__shown = 0;
      window.__QUORVELLA_IPC__.listen('main-window-shown', () => window.__shown++);
    });
    assert.equal(await program.startAgain(), 0);
    await until('main visible', () => main.evaluate(() => document.visibilityState === 'visible'));
    assert.equal(await main.evaluate(() => window.__shown), 1);
    assert.ok((await program.visibleWindows())['Quorvella']);

    // A hand-over to a visible main window raises it: with the widget raised above it first, main on top again is
    // the sign that the hand-over was handled.
    const top = async () => (await program.windowStack()).at(-1)?.title;
    const [widget] = await program.windowStack('^Quorvella · 摘要$');
    await program.xdotool('windowraise', widget.id);
    await until('the widget on top', async () => (await top()) === 'Quorvella · 摘要');
    assert.equal(await program.startAgain(), 0);
    await until('main raised by the hand-over', async () => (await top()) === 'Quorvella');
    assert.equal(await main.evaluate(() => window.__shown), 1, 'no event for a visible main window');
    assert.equal(program.child.exitCode, null, 'the first instance runs on');
  });
  it('runs the six pages in one renderer', async () => {
    assert.deepEqual(await engineProcesses(program), { browser: 1, renderer: 1 });
  });

  it('reloads the pages when their renderer dies', async () => {
    const widget = await program.page(pages.widget);
    await widget.evaluate(() => (window.__beforeCrash = true));
    const session = await widget.createCDPSession();
    await session.send('Page.crash').catch(() => {}); // the answer dies with the renderer
    await until(
      'the widget page again',
      async () => {
        for (const page of await program.browser.pages()) {
          if (!page.url().endsWith(pages.widget)) continue;
          const fresh = await page
            .evaluate(
              () =>
                document.readyState === 'complete' && window.__beforeCrash === undefined && !!window.__QUORVELLA_IPC__,
            )
            .catch(() => false);
          if (fresh) return true;
        }
        return false;
      },
      20000,
      250,
    );
    assert.equal(program.child.exitCode, null, 'the program runs on');
  });
});

describe('start-up without the tray icon file', { timeout: 60000 }, () => {
  it('fails with the setup message and leaves no process behind', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'quorvella-noicon-'));
    try {
      copyFileSync(programPath, join(folder, 'quorvella'));
      const { code, output } = await startProgramAt(join(folder, 'quorvella'));
      assert.equal(code, 1);
      assert.match(output, /error while running the setup hook: tray icon file .*icons\/tray-windows\.png not found/);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('start-up with the widget switched off', { timeout: 60000 }, () => {
  const settings = {
    globalRefreshIntervalSec: 180,
    alwaysOnTop: false,
    autoLaunchEnabled: false,
    widgetEnabled: false,
    widgetAutoHideEnabled: false,
    lowBalancePopupEnabled: false,
    opacity: 0.82,
    statsRangeHours: 25,
    defaultTime: 'hour',
    refreshConcurrency: 3,
    androidBackgroundRefreshEnabled: true,
    androidLowBalanceNotificationEnabled: true,
    androidForceReminderNotificationEnabled: true,
  };
  const program = new Program({
    store: {
      stations: [],
      settings,
      snapshots: [],
      securityNoticeAcknowledged: true,
      balanceHistory: [],
      localStationReviews: [],
      readForceReminderUpdatedAts: [],
    },
  });
  before(() => program.start());
  after(() => program.stop());

  it('shows the main window instead of the widget', async () => {
    const main = await program.page(pages.main);
    await until('main visible', () => main.evaluate(() => document.visibilityState === 'visible'));
    const windows = await until('main on screen', async () => {
      const w = await program.visibleWindows();
      return w['Quorvella'] && w;
    });
    assert.deepEqual(Object.keys(windows), ['Quorvella']);
    assert.equal(await (await program.page(pages.widget)).evaluate(() => document.visibilityState), 'hidden');
  });

  // A window shown before its page loads would get a renderer of its own.
  it('runs the six pages in one renderer, the shown main page too', async () => {
    assert.deepEqual(await engineProcesses(program), { browser: 1, renderer: 1 });
  });
});

describe('the program and its processes', { timeout: 60000 }, () => {
  const program = new Program({ store: appStore() });
  before(() => program.start());
  after(() => program.stop());

  // Every process of the program, the web engine's too, ends without a core: their credentials stay off the disk.
  it('runs every process with no core file allowed', () => {
    for (const pid of processTree(program.child.pid)) {
      const limits = readFileSync(`/proc/${pid}/limits`, 'utf8');
      assert.match(limits, /^Max core file size\s+0\s+0\s/m, `process ${pid}`);
    }
  });

  // The single-instance socket lives in the user's runtime folder, and an ending program takes it along.
  it('removes its single-instance socket when it ends', async () => {
    const sockets = () =>
      readdirSync(program.home).filter(
        (name) => name.startsWith('quorvella-') && statSync(join(program.home, name)).isSocket(),
      );
    assert.equal(sockets().length, 1);
    const main = await program.page(pages.main);
    main.evaluate(() => window.__QUORVELLA_IPC__.invoke('request_app_exit', {})).catch(() => {});
    assert.deepEqual(await program.exited, { code: 0, signal: null });
    assert.deepEqual(sockets(), []);
  });
});

// A directory-service account's home folder can be long, and without a runtime folder the socket would pass the
// system's limit on a socket's path in the data folder: the program keeps it in a short private folder of its own in
// the temporary folder, and a start that still cannot listen runs all the same, without the hand-over.
describe('a user with a long home folder and no runtime folder', { timeout: 90000 }, () => {
  const base = mkdtempSync(join(tmpdir(), 'quorvella-e2e-'));
  const home = join(base, 'h'.repeat(200));
  const temporary = join(base, 'tmp');
  const own = join(temporary, `quorvella-${process.getuid()}`);
  const env = {
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_RUNTIME_DIR: '',
    TMPDIR: temporary,
  };
  before(() => mkdirSync(temporary));
  after(() => rmSync(base, { recursive: true, force: true }));

  it('keeps the socket in its own private folder of the temporary folder, and hands over there', async () => {
    const program = new Program({ env });
    try {
      await program.start();
      assert.equal(statSync(own).mode & 0o7777, 0o700);
      assert.equal(readdirSync(own).filter((name) => statSync(join(own, name)).isSocket()).length, 1);
      assert.equal(await program.startAgain(), 0);
      assert.equal(program.child.exitCode, null, 'the first instance runs on');
    } finally {
      await program.stop();
    }
  });

  it('starts when it cannot listen, and says so in one line', async () => {
    // What stands in the temporary folder under the program's name lets others in: the data folder is left, where
    // the socket's path is too long.
    rmSync(own, { recursive: true, force: true });
    mkdirSync(own, { mode: 0o755 });
    chmodSync(own, 0o755);
    const program = new Program({ env });
    try {
      await program.start();
      const said = program.output.split('\n').filter((line) => line.startsWith('later starts cannot hand over'));
      assert.equal(said.length, 1, program.output);
      assert.match(said[0], new RegExp(`cannot listen on ${home}/\\.local/share/com\\.quorvella\\.desktop/quorvella-`));
      assert.deepEqual(await invoke(await program.page(pages.main), 'get_persistence_notice', {}), {
        ok: true,
        value: null,
      });
    } finally {
      await program.stop();
    }
  });
});
