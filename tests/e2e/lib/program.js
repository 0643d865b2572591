// Starts the real program in its own Xvfb with a temporary HOME and the DevTools endpoint on a free port,
// and stops everything again. Every wait has a deadline, so a broken program fails the test instead of hanging.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

const run = promisify(execFile);
export const programPath = resolve(
  process.env.QUORVELLA_PROGRAM ?? join(import.meta.dirname, '../../../build/src/shell/quorvella'),
);
// The same program with every outside origin on loopback, where lib/fakes.js serves them.
export const loopbackProgramPath = resolve(
  process.env.QUORVELLA_LOOPBACK_PROGRAM ?? join(import.meta.dirname, '../../../build/src/shell/quorvella-loopback'),
);

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// Thrown by a probe when waiting longer cannot help.
class ProgramEnded extends Error {}

export async function until(what, probe, timeoutMs = 15000, everyMs = 100) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      if (e instanceof ProgramEnded) throw e;
      last = e;
    }
    await sleep(everyMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

// A DevTools client of the web engine listening on `port`, of the pages `targetFilter` lets through (all without).
export function connectDevTools(port, targetFilter = undefined) {
  return puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null, targetFilter });
}

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

// The first line a child process writes to its standard output; refused when it exits or is silent too long.
export function firstLine(child, what, timeoutMs = 10000) {
  return new Promise((resolveLine, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`${what} did not start`)), timeoutMs);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) {
        clearTimeout(timer);
        resolveLine(out.slice(0, out.indexOf('\n')));
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited (${code})`));
    });
  });
}

export async function startXvfb(screen = '1280x800') {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${screen}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const display = `:${(await firstLine(xvfb, 'Xvfb')).trim()}`;
  return { xvfb, display };
}

export function environment(home, display, port) {
  const env = {
    ...process.env,
    HOME: home,
    DISPLAY: display,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_RUNTIME_DIR: home,
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
  };
  delete env.WAYLAND_DISPLAY;
  return env;
}

// One running program. `start()` resolves once all six pages are listed on the DevTools endpoint.
const resizeLoop = 'ResizeObserver loop';

export class Program {
  // `store`: an AppData object written as the user's store file before the start. `loopback`: start
  // quorvella-loopback, which talks to the fakes of lib/fakes.js instead of the outside services. `env`: variables
  // set for the program on top of the test's own. `screen`: the display's size, "1280x800" unless a test needs a
  // window larger than that.
  constructor({ store, loopback = false, env = {}, screen } = {}) {
    this.store = store;
    this.screen = screen;
    this.extraEnv = env;
    this.path = loopback ? loopbackProgramPath : programPath;
  }

  async start() {
    this.home = mkdtempSync(join(tmpdir(), 'quorvella-e2e-'));
    if (this.store) {
      const folder = join(this.home, '.local/share/com.quorvella.desktop');
      mkdirSync(folder, { recursive: true });
      writeFileSync(join(folder, 'quorvella.json'), JSON.stringify(this.store, null, 2));
    }
    ({ xvfb: this.xvfb, display: this.display } = await startXvfb(this.screen));
    return this.launch();
  }

  // Rewrites the user's store file (while the program is not running): `change` maps the stored AppData.
  editStore(change) {
    const file = join(this.home, '.local/share/com.quorvella.desktop/quorvella.json');
    writeFileSync(file, JSON.stringify(change(JSON.parse(readFileSync(file, 'utf8'))), null, 2));
  }

  // Ends the program and starts it again with the same user (HOME, store, page storage) and display.
  async restart() {
    await this.end();
    return this.launch();
  }

  async launch() {
    this.port = await freePort();
    this.env = { ...environment(this.home, this.display, this.port), ...this.extraEnv };
    this.output = '';
    this.startedAt = Date.now();
    this.child = spawn(this.path, [], { env: this.env, stdio: ['ignore', 'pipe', 'pipe'] });
    this.exited = new Promise((r) => this.child.once('exit', (code, signal) => r({ code, signal })));
    for (const stream of [this.child.stdout, this.child.stderr]) stream.on('data', (d) => (this.output += d));
    await until(
      'six pages on the DevTools endpoint',
      async () => {
        // A program that ended (a hand-over, a refused start) is reported with its own words, not as a timeout.
        if (this.child.exitCode !== null || this.child.signalCode !== null) {
          const how = this.child.exitCode ?? this.child.signalCode;
          throw new ProgramEnded(`the program ended (${how}) while starting: ${this.output}`);
        }
        const res = await fetch(`http://127.0.0.1:${this.port}/json`);
        // Attach only once every page is on its own document: the hidden pages load after the widget's.
        const targets = (await res.json()).filter((t) => t.type === 'page' && t.url.startsWith('quorvella://'));
        return targets.length === 6 && targets;
      },
      30000,
      200,
    );
    this.browser = await connectDevTools(this.port);
    return this;
  }

  // A new DevTools client in place of the one before, of the pages `targetFilter` lets through (all without).
  async reconnect(targetFilter = undefined) {
    await this.browser.disconnect();
    this.browser = await connectDevTools(this.port, targetFilter);
  }

  // The page whose URL ends with `path` (e.g. "/windows/widget.html").
  async page(path) {
    return until(`page ${path}`, async () => (await this.browser.pages()).find((p) => p.url().endsWith(path)));
  }

  // A second start of the program with the same user; resolves with its exit code.
  async startAgain() {
    const second = spawn(this.path, [], { env: { ...this.env, QTWEBENGINE_REMOTE_DEBUGGING: '' }, stdio: 'ignore' });
    const timer = setTimeout(() => second.kill('SIGKILL'), 15000);
    const code = await new Promise((r) => second.once('exit', (c) => r(c)));
    clearTimeout(timer);
    return code;
  }

  // Runs an X client (xdotool, xprop, …) on the program's display; resolves with its standard output.
  async x11(tool, ...args) {
    return (await run(tool, args, { env: { ...process.env, DISPLAY: this.display }, maxBuffer: 64 << 20 })).stdout;
  }

  async xdotool(...args) {
    return this.x11('xdotool', ...args);
  }

  // Visible top-level windows whose title matches `pattern` as [{id, title}], from the bottom of the stack up.
  async windowStack(pattern = '^Quorvella') {
    let ids;
    try {
      ids = (await this.xdotool('search', '--onlyvisible', '--name', pattern)).split(/\s+/).filter(Boolean);
    } catch {
      return []; // xdotool exits 1 when nothing matches
    }
    return Promise.all(ids.map(async (id) => ({ id, title: (await this.xdotool('getwindowname', id)).trim() })));
  }

  // Resizes the visible window titled exactly `title`, as a user dragging its edge would.
  async resizeWindow(title, width, height) {
    const window = (await this.windowStack()).find((w) => w.title === title);
    if (!window) throw new Error(`no visible window "${title}"`);
    await this.xdotool('windowsize', window.id, String(width), String(height));
  }

  // Resizes the window titled `title` and waits until its page `page` has drawn a frame at that size. The page's
  // size changes as soon as the window's reaches it, but its resize event, and what the page lays out anew on it
  // (the figures' fit), come only with its next frame, the first one drawn at that size.
  async resizePage(page, title, width, height) {
    await this.resizeWindow(title, width, height);
    await until(`the page at ${width} × ${height}`, () =>
      page.evaluate((w, h) => innerWidth === w && innerHeight === h, width, height),
    );
    // The frame's own callbacks (the page's included) run one after another; the task after them follows the frame.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
  }

  // Visible top-level windows by title: {title: {x, y, width, height}}.
  async visibleWindows() {
    const windows = {};
    for (const { id, title: name } of await this.windowStack()) {
      const geometry = await this.xdotool('getwindowgeometry', '--shell', id);
      const value = (key) => Number(new RegExp(`${key}=(-?\\d+)`).exec(geometry)[1]);
      windows[name] = { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
    }
    return windows;
  }

  // Ends the program (not its display or HOME).
  async end() {
    try {
      await this.browser?.disconnect();
    } catch {}
    if (this.child && this.child.exitCode === null) {
      this.child.kill('SIGTERM');
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    const loops = (this.output ?? '').split('\n').filter((line) => line.includes(resizeLoop));
    if (loops.length > 0) this.resizeLoops = [...(this.resizeLoops ?? []), ...loops];
  }

  // Refused when a page's resize observers went round in a loop while the program ran: the engine then skips
  // their notifications, and a fit that waits for one never comes.
  async stop() {
    await this.end();
    this.xvfb?.kill('SIGKILL');
    if (this.home) rmSync(this.home, { recursive: true, force: true });
    if (this.resizeLoops)
      throw new Error(`resize observers in a loop, in the program's log: ${this.resizeLoops.join('\n')}`);
  }
}

// Runs the program at `path` in its own Xvfb and temporary HOME until it ends by itself (at most 30 s).
export async function startProgramAt(path) {
  const home = mkdtempSync(join(tmpdir(), 'quorvella-e2e-'));
  const { xvfb, display } = await startXvfb();
  try {
    const child = spawn(path, [], {
      env: environment(home, display, await freePort()),
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    for (const stream of [child.stdout, child.stderr]) stream.on('data', (d) => (output += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
    const code = await new Promise((r) => child.once('exit', (c) => r(c)));
    clearTimeout(timer);
    return { code, output };
  } finally {
    xvfb.kill('SIGKILL');
    rmSync(home, { recursive: true, force: true });
  }
}
