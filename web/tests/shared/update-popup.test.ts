import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  buildUpdateWindowPayload,
  checkForUpdate,
  compareVersions,
  decideUpdateWindow,
  fetchWithTimeout,
  getIgnoredUpdateVersion,
  getUpdateLinks,
  openExternalLink,
  parseVersionInfo,
  setIgnoredUpdateVersion,
  settleIgnoredVersion,
  validateExternalUrl,
  type UpdateCheckResult,
  type UpdateManifest,
  type UpdateWindowPayload,
} from '../../src/shared/update-popup';
import { FakeIpc } from '../fake-ipc';

const outcome = (run: () => unknown) => {
  try {
    return { value: run() };
  } catch (error) {
    return { error: (error as Error).message };
  }
};

describe('validateExternalUrl', () => {
  const cases = [
    { link: '  https://example.com/a#frag ', options: {}, value: 'https://example.com/a' },
    { link: '', options: {}, error: '链接为空。' },
    { link: '   ', options: {}, error: '链接为空。' },
    { link: 'not a link', options: {}, error: '链接格式无效。' },
    { link: '/relative/path', options: {}, error: '链接格式无效。' },
    { link: 'https://user:pw@example.com/', options: {}, error: '链接中不允许包含账号或密码。' },
    { link: 'https://user@example.com/', options: {}, error: '链接中不允许包含账号或密码。' },
    { link: 'http://example.com/', options: {}, error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。' },
    {
      link: 'http://example.com/',
      options: { allowHttpLoopback: true },
      error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。',
    },
    { link: 'http://localhost/', options: {}, error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。' },
    { link: 'http://localhost:8080/get#x', options: { allowHttpLoopback: true }, value: 'http://localhost:8080/get' },
    { link: 'http://LOCALHOST/', options: { allowHttpLoopback: true }, value: 'http://localhost/' },
    { link: 'http://127.0.0.1:47810/v', options: { allowHttpLoopback: true }, value: 'http://127.0.0.1:47810/v' },
    { link: 'http://[::1]:9/', options: { allowHttpLoopback: true }, value: 'http://[::1]:9/' },
    {
      link: 'http://127.0.0.2/',
      options: { allowHttpLoopback: true },
      error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。',
    },
    { link: 'ftp://example.com/', options: {}, error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。' },
    { link: 'javascript:alert(1)', options: {}, error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。' },
    {
      link: 'https://Quorvella.App/x',
      options: { allowedHosts: [' quorvella.app '] },
      value: 'https://quorvella.app/x',
    },
    {
      link: 'https://www.quorvella.app/',
      options: { allowedHosts: ['quorvella.app', ' docs.quorvella.app'] },
      error: '当前仅允许打开以下域名：quorvella.app、 docs.quorvella.app',
    },
    { link: 'https://example.com/', options: { allowedHosts: [] }, value: 'https://example.com/' },
  ];
  for (const c of cases) {
    it(`${JSON.stringify(c.link)} ${JSON.stringify(c.options)}`, () => {
      const result = outcome(() => validateExternalUrl(c.link, c.options));
      expect(result).toEqual(c.error === undefined ? { value: c.value } : { error: c.error });
    });
  }
});

describe('openExternalLink', () => {
  let ipc: FakeIpc;
  beforeEach(() => {
    ipc = new FakeIpc().install();
    ipc.answers.set('plugin:opener|open_url', () => null);
  });
  afterEach(() => {
    delete window.__QUORVELLA_IPC__;
  });

  it('opens the cleaned link', async () => {
    await openExternalLink(' https://example.com/r#top ');
    expect(ipc.calls).toEqual([{ cmd: 'plugin:opener|open_url', args: [{ url: 'https://example.com/r' }] }]);
  });

  it('refuses a link the guard refuses without asking the shell', async () => {
    await expect(openExternalLink('http://example.com/')).rejects.toThrow('仅允许打开 HTTPS 链接');
    expect(ipc.calls).toEqual([]);
  });
});

describe('compareVersions, next to the program', () => {
  const table = JSON.parse(
    readFileSync(
      join(dirname(fileURLToPath(import.meta.url)), '../../../tests/support/version_comparisons.json'),
      'utf8',
    ),
  ) as { cases: { a: string; b: string; pages: number; program: number }[] };
  for (const c of table.cases) {
    it(`${JSON.stringify(c.a)} vs ${JSON.stringify(c.b)}`, () => {
      expect(compareVersions(c.a, c.b)).toBe(c.pages);
      expect(compareVersions(c.b, c.a)).toBe(-c.pages || 0);
    });
  }
});

describe('parseVersionInfo', () => {
  const record = {
    latestVersion: ' v1.5.0 ',
    minSupportedVersion: 'V1.0',
    releaseUrl: ' https://example.com/download#latest ',
    notes: ['  修复问题  ', '', 7, '新功能'],
  };
  const cases: {
    name: string;
    data: unknown;
    manifest?: Partial<UpdateManifest>;
    absent?: string[];
    error?: string;
  }[] = [
    {
      name: 'a full record',
      data: record,
      manifest: {
        latestVersion: '1.5.0',
        minSupportedVersion: '1.0',
        releaseUrl: 'https://example.com/download',
        notes: ['修复问题', '新功能'],
      },
    },
    { name: 'null', data: null, error: '版本信息结构无效' },
    { name: 'a number', data: 3, error: '版本信息结构无效' },
    { name: 'a list fails on its first field', data: ['1.0'], error: '版本信息缺少 `latestVersion`' },
    { name: 'latestVersion "v"', data: { ...record, latestVersion: 'v' }, error: '版本信息缺少 `latestVersion`' },
    { name: 'latestVersion a number', data: { ...record, latestVersion: 2 }, error: '版本信息缺少 `latestVersion`' },
    {
      name: 'missing fields in order',
      data: { latestVersion: '1' },
      error: '版本信息缺少 `minSupportedVersion`',
    },
    { name: 'blank releaseUrl', data: { ...record, releaseUrl: '  ' }, error: '版本信息缺少 `releaseUrl`' },
    {
      name: 'http to a public host',
      data: { ...record, releaseUrl: 'http://example.com/d' },
      error: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。',
    },
    {
      name: 'http to localhost with a port',
      data: { ...record, releaseUrl: 'http://localhost:8787/d#x' },
      manifest: { releaseUrl: 'http://localhost:8787/d' },
    },
    {
      name: 'a fallback link through the guard',
      data: { ...record, fallbackReleaseUrl: 'https://user@mirror.example/' },
      error: '链接中不允许包含账号或密码。',
    },
    {
      name: 'a blank fallback and publishedAt are absent',
      data: { ...record, fallbackReleaseUrl: ' ', publishedAt: ' ' },
      manifest: {},
      absent: ['fallbackReleaseUrl', 'publishedAt'],
    },
    {
      name: 'publishedAt trimmed',
      data: { ...record, publishedAt: ' 2026-01-02 ' },
      manifest: { publishedAt: '2026-01-02' },
    },
    {
      name: 'notes as text with CRLF and blank lines',
      data: { ...record, notes: ' 第一行 \r\n\r\n  第二行\n \r\n' },
      manifest: { notes: ['第一行', '第二行'] },
    },
    { name: 'notes as a number', data: { ...record, notes: 12 }, manifest: { notes: [] } },
    { name: 'no notes', data: { ...record, notes: undefined }, manifest: { notes: [] } },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const result = outcome(() => parseVersionInfo(c.data));
      if (c.error !== undefined) expect(result).toEqual({ error: c.error });
      else expect(result.value).toMatchObject(c.manifest!);
      for (const key of c.absent ?? []) expect(result.value).not.toHaveProperty(key);
    });
  }
});

const manifest = (extra: Partial<UpdateManifest> = {}): UpdateManifest => ({
  latestVersion: '1.5.0',
  minSupportedVersion: '1.0.0',
  releaseUrl: 'https://example.com/a',
  notes: ['n'],
  ...extra,
});

describe('getUpdateLinks and buildUpdateWindowPayload', () => {
  it('drops a fallback equal to the release link', () => {
    expect(getUpdateLinks(manifest({ fallbackReleaseUrl: 'https://example.com/a' }))).toEqual([
      'https://example.com/a',
    ]);
    expect(getUpdateLinks(manifest({ fallbackReleaseUrl: 'https://example.com/b' }))).toEqual([
      'https://example.com/a',
      'https://example.com/b',
    ]);
  });

  const cases: { name: string; result: UpdateCheckResult; payload: UpdateWindowPayload | null }[] = [
    {
      name: 'available with a second link',
      result: {
        status: 'available',
        currentVersion: '1.2.0',
        manifest: manifest({ fallbackReleaseUrl: 'https://m/b' }),
      },
      payload: {
        mode: 'available',
        currentVersion: '1.2.0',
        latestVersion: '1.5.0',
        minSupportedVersion: '1.0.0',
        notes: ['n'],
        primaryUpdateLink: 'https://example.com/a',
        fallbackUpdateLink: 'https://m/b',
      },
    },
    {
      name: 'required with the same link twice has no fallback key',
      result: {
        status: 'required',
        currentVersion: '0.9',
        manifest: manifest({ fallbackReleaseUrl: 'https://example.com/a' }),
      },
      payload: {
        mode: 'required',
        currentVersion: '0.9',
        latestVersion: '1.5.0',
        minSupportedVersion: '1.0.0',
        notes: ['n'],
        primaryUpdateLink: 'https://example.com/a',
      },
    },
    { name: 'none', result: { status: 'none', currentVersion: '1.5.0', manifest: manifest() }, payload: null },
    { name: 'error', result: { status: 'error', currentVersion: '1.0', errorMessage: 'x' }, payload: null },
    { name: 'available without a manifest', result: { status: 'available', currentVersion: '1' }, payload: null },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const payload = buildUpdateWindowPayload(c.result);
      expect(payload).toEqual(c.payload);
      if (payload) expect(Object.keys(payload)).toEqual(Object.keys(c.payload!));
    });
  }
});

const available = (latestVersion: string): UpdateCheckResult => ({
  status: 'available',
  currentVersion: '1.0.0',
  manifest: manifest({ latestVersion }),
});
const heldRequired: UpdateWindowPayload = {
  mode: 'required',
  currentVersion: '0.1',
  latestVersion: '2.0',
  minSupportedVersion: '1.0',
  notes: [],
  primaryUpdateLink: 'https://example.com/r',
  fallbackUpdateLink: null,
  errorMessage: null,
};

describe('decideUpdateWindow', () => {
  let ipc: FakeIpc;
  beforeEach(() => {
    ipc = new FakeIpc().install();
    ipc.answers.set('show_update_window', () => null);
    ipc.answers.set('hide_update_window', () => null);
  });
  afterEach(() => {
    delete window.__QUORVELLA_IPC__;
  });

  const cases: {
    name: string;
    held: UpdateWindowPayload | null | 'fails';
    result: UpdateCheckResult;
    ignored: string | null;
    effect: 'show' | 'hide' | 'nothing';
    answer: 'new' | 'held' | null;
  }[] = [
    {
      name: 'an available update is shown',
      held: null,
      result: available('1.5.0'),
      ignored: null,
      effect: 'show',
      answer: 'new',
    },
    {
      name: 'the ignored version hides a window that is not required',
      held: null,
      result: available('1.4.0'),
      ignored: '1.4.0',
      effect: 'hide',
      answer: null,
    },
    {
      name: 'a newer version than the ignored one is shown',
      held: null,
      result: available('1.5.0'),
      ignored: '1.4.0',
      effect: 'show',
      answer: 'new',
    },
    {
      name: 'no update hides the window',
      held: null,
      result: { status: 'none', currentVersion: '1.5.0', manifest: manifest() },
      ignored: null,
      effect: 'hide',
      answer: null,
    },
    {
      name: 'an error hides the window',
      held: null,
      result: { status: 'error', currentVersion: '1.0', errorMessage: 'HTTP 500' },
      ignored: null,
      effect: 'hide',
      answer: null,
    },
    {
      name: 'a held required payload is not replaced by an available one',
      held: heldRequired,
      result: available('1.5.0'),
      ignored: null,
      effect: 'nothing',
      answer: 'held',
    },
    {
      name: 'a held required payload is not hidden by no update',
      held: heldRequired,
      result: { status: 'none', currentVersion: '1.5.0', manifest: manifest() },
      ignored: null,
      effect: 'nothing',
      answer: 'held',
    },
    {
      name: 'a held required payload is not hidden by the ignored version',
      held: heldRequired,
      result: available('1.4.0'),
      ignored: '1.4.0',
      effect: 'nothing',
      answer: 'held',
    },
    {
      name: 'a new required payload replaces a held required one',
      held: heldRequired,
      result: { status: 'required', currentVersion: '0.1', manifest: manifest() },
      ignored: null,
      effect: 'show',
      answer: 'new',
    },
    {
      name: 'the ignored version does not suppress a required update',
      held: null,
      result: { status: 'required', currentVersion: '0.1', manifest: manifest({ latestVersion: '1.4.0' }) },
      ignored: '1.4.0',
      effect: 'show',
      answer: 'new',
    },
    {
      name: 'an unreadable held payload counts as none',
      held: 'fails',
      result: available('1.5.0'),
      ignored: null,
      effect: 'show',
      answer: 'new',
    },
  ];
  for (const c of cases) {
    it(c.name, async () => {
      ipc.answers.set('get_update_window_payload', () => {
        if (c.held === 'fails') throw '应用尚未完成初始化，请稍后再试';
        return c.held;
      });
      const answer = await decideUpdateWindow(c.result, c.ignored);
      const sent = ipc.calls.filter((call) => call.cmd !== 'get_update_window_payload');
      const expected = buildUpdateWindowPayload(c.result);
      expect(sent).toEqual(
        c.effect === 'show'
          ? [{ cmd: 'show_update_window', args: [{ payload: expected }] }]
          : c.effect === 'hide'
            ? [{ cmd: 'hide_update_window', args: [{ allowRequired: false }] }]
            : [],
      );
      expect(answer).toEqual(c.answer === 'new' ? expected : c.answer === 'held' ? c.held : null);
    });
  }

  it('passes a refused show to the caller', async () => {
    ipc.answers.set('get_update_window_payload', () => null);
    ipc.answers.set('show_update_window', () => Promise.reject('未找到窗口'));
    await expect(decideUpdateWindow(available('1.5.0'), null)).rejects.toBe('未找到窗口');
  });
});

describe('the ignored version in page storage', () => {
  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it('stores, reads and removes the key', () => {
    expect(getIgnoredUpdateVersion()).toBeNull();
    setIgnoredUpdateVersion('1.4.0');
    expect(localStorage.getItem('quorvella.ignoredUpdateVersion')).toBe('1.4.0');
    expect(getIgnoredUpdateVersion()).toBe('1.4.0');
    setIgnoredUpdateVersion('');
    expect(localStorage.getItem('quorvella.ignoredUpdateVersion')).toBeNull();
  });

  it('reads null and ignores writes when storage fails', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(getIgnoredUpdateVersion()).toBeNull();
    expect(() => setIgnoredUpdateVersion('1.0')).not.toThrow();
  });

  const cases: { status: UpdateCheckResult['status']; keeps: boolean }[] = [
    { status: 'none', keeps: false },
    { status: 'required', keeps: false },
    { status: 'available', keeps: true },
    { status: 'error', keeps: true },
  ];
  for (const c of cases) {
    it(`a check with status ${c.status} ${c.keeps ? 'keeps' : 'removes'} it`, () => {
      setIgnoredUpdateVersion('1.4.0');
      expect(settleIgnoredVersion({ status: c.status, currentVersion: '1.0' })).toBe(c.keeps ? '1.4.0' : null);
      expect(getIgnoredUpdateVersion()).toBe(c.keeps ? '1.4.0' : null);
    });
  }
});

describe('fetchWithTimeout', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  // A fetch that answers only when told to, and fails with an AbortError when its signal aborts.
  function pendingFetch() {
    const seen: { init?: RequestInit; answer?: (r: Response) => void } = {};
    vi.stubGlobal(
      'fetch',
      (_: string, init: RequestInit) =>
        new Promise<Response>((resolve, reject) => {
          seen.init = init;
          seen.answer = resolve;
          if (init.signal?.aborted) reject(new DOMException('The user aborted a request.', 'AbortError'));
          init.signal?.addEventListener('abort', () =>
            reject(new DOMException('The user aborted a request.', 'AbortError')),
          );
        }),
    );
    return seen;
  }

  it('passes the other options through and answers the response', async () => {
    const seen = pendingFetch();
    const response = fetchWithTimeout('https://e/x', { method: 'GET', headers: { a: 'b' }, timeoutMs: 50 });
    seen.answer!(new Response('ok'));
    expect(await (await response).text()).toBe('ok');
    expect(seen.init).toMatchObject({ method: 'GET', headers: { a: 'b' } });
    expect(seen.init).not.toHaveProperty('timeoutMs');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('fails with the time-out message once the time is up', async () => {
    pendingFetch();
    const response = fetchWithTimeout('https://e/x', { timeoutMs: 100, timeoutMessage: '太慢了' });
    const settled = expect(response).rejects.toThrow('太慢了');
    await vi.advanceTimersByTimeAsync(100);
    await settled;
  });

  it('uses the default time-out of 8 s and its default message', async () => {
    pendingFetch();
    const response = fetchWithTimeout('https://e/x');
    const settled = expect(response).rejects.toThrow('请求超时，请稍后重试。');
    await vi.advanceTimersByTimeAsync(7999);
    await vi.advanceTimersByTimeAsync(1);
    await settled;
  });

  it("passes a caller's abort through unchanged, also one given already aborted", async () => {
    pendingFetch();
    const caller = new AbortController();
    const response = fetchWithTimeout('https://e/x', { signal: caller.signal });
    caller.abort();
    await expect(response).rejects.toMatchObject({ name: 'AbortError' });
    expect(vi.getTimerCount()).toBe(0);

    const early = new AbortController();
    early.abort();
    await expect(fetchWithTimeout('https://e/x', { signal: early.signal })).rejects.toMatchObject({
      name: 'AbortError',
    });
  });
});

describe('checkForUpdate', () => {
  let ipc: FakeIpc;
  let requests: { url: string; init: RequestInit }[];

  const record = {
    latestVersion: '0.4.0',
    minSupportedVersion: '0.3.0',
    releaseUrl: 'https://example.com/download',
    notes: '更新',
  };

  beforeEach(() => {
    ipc = new FakeIpc().install();
    (ipc as { serviceOrigin?: string }).serviceOrigin = 'http://127.0.0.1:47810';
    ipc.answers.set('plugin:app|version', () => ' v0.3.24 ');
    ipc.answers.set('get_machine_uuid', () => 'machine id/1');
    requests = [];
  });
  afterEach(() => {
    delete window.__QUORVELLA_IPC__;
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  const answer = (respond: () => Promise<Response> | Response) =>
    vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
      requests.push({ url, init });
      return Promise.resolve().then(respond);
    });
  const json = (body: unknown, status = 200) =>
    new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });

  it('sends the version, platform and machine id, and reads an available update', async () => {
    answer(() => json({ data: record }));
    const result = await checkForUpdate();
    expect(result).toEqual({
      status: 'available',
      currentVersion: '0.3.24',
      manifest: { ...record, notes: ['更新'] },
    });
    expect(requests).toHaveLength(1);
    const url = new URL(requests[0].url);
    expect(url.origin + url.pathname).toBe('http://127.0.0.1:47810/public/version');
    expect([...url.searchParams]).toEqual([
      ['clientVersion', '0.3.24'],
      ['source', 'linux'],
      ['machineUuid', 'machine id/1'],
    ]);
    expect(requests[0].init).toMatchObject({
      method: 'GET',
      headers: { accept: 'application/json' },
      cache: 'no-store',
      credentials: 'omit',
    });
  });

  const decisions = [
    { name: 'below the minimum', data: { ...record, minSupportedVersion: '0.3.25' }, status: 'required' },
    {
      name: 'equal to the minimum, below the latest',
      data: { ...record, minSupportedVersion: '0.3.24' },
      status: 'available',
    },
    {
      name: 'equal to both',
      data: { ...record, minSupportedVersion: '0.3.24', latestVersion: 'v0.3.24' },
      status: 'none',
    },
  ];
  for (const d of decisions) {
    it(`decides ${d.status} when the running version is ${d.name}`, async () => {
      answer(() => json({ data: d.data }));
      expect((await checkForUpdate()).status).toBe(d.status);
    });
  }

  it('leaves out an empty machine id and one that cannot be read', async () => {
    answer(() => json({ data: record }));
    ipc.answers.set('get_machine_uuid', () => '');
    await checkForUpdate();
    ipc.answers.delete('get_machine_uuid');
    await checkForUpdate();
    for (const r of requests) expect(new URL(r.url).searchParams.has('machineUuid')).toBe(false);
  });

  const failures: { name: string; respond: () => Promise<Response> | Response; message: string }[] = [
    { name: 'status 500', respond: () => json({ data: record }, 500), message: 'HTTP 500' },
    {
      name: 'a blank failure',
      respond: () => Promise.reject(new Error('  ')),
      message: '无法连接更新服务，已跳过本次检查。',
    },
    { name: 'no data', respond: () => json({ ok: true }), message: '版本信息结构无效' },
    {
      name: 'a public http link',
      respond: () => json({ data: { ...record, releaseUrl: 'http://example.com/d' } }),
      message: '仅允许打开 HTTPS 链接；本机回环地址可例外使用 HTTP。',
    },
  ];
  for (const f of failures) {
    it(`reports ${f.name} as an error`, async () => {
      answer(f.respond);
      expect(await checkForUpdate()).toEqual({ status: 'error', currentVersion: '0.3.24', errorMessage: f.message });
    });
  }

  // The engine words these in English; the page shows Chinese and keeps the engine's failure on the console.
  const engineFailures: { name: string; respond: () => Promise<Response> | Response; message: string }[] = [
    {
      name: 'a failed connection',
      respond: () => Promise.reject(new TypeError('Failed to fetch')),
      message: '无法连接更新服务，已跳过本次检查。',
    },
    {
      name: 'an unreadable body',
      respond: () => new Response('<html>', { status: 200 }),
      message: '更新服务返回的内容无法读取，已跳过本次检查。',
    },
  ];
  for (const f of engineFailures) {
    it(`reports ${f.name} in Chinese and logs the engine's failure`, async () => {
      const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
      answer(f.respond);
      expect(await checkForUpdate()).toEqual({ status: 'error', currentVersion: '0.3.24', errorMessage: f.message });
      expect(logged).toHaveBeenCalledWith('[checkForUpdate]', expect.any(Error));
      logged.mockRestore();
    });
  }

  it('counts a failed version query as a failed check and asks nothing', async () => {
    answer(() => json({ data: record }));
    ipc.answers.set('plugin:app|version', () => Promise.reject('Command plugin:app|version not found'));
    expect(await checkForUpdate()).toEqual({
      status: 'error',
      currentVersion: '',
      errorMessage: '读取当前版本失败：Command plugin:app|version not found',
    });
    expect(requests).toEqual([]);
  });

  it('fails when the build names no service', async () => {
    delete (ipc as { serviceOrigin?: string }).serviceOrigin;
    answer(() => json({ data: record }));
    expect(await checkForUpdate()).toMatchObject({ status: 'error', errorMessage: '链接格式无效。' });
    expect(requests).toEqual([]);
  });

  const stalls = [
    { name: 'no reply', respond: () => new Promise<Response>(() => {}) },
    {
      name: 'a reply whose body stalls',
      respond: () =>
        new Response(
          new ReadableStream({
            start(controller) {
              controller.enqueue(new TextEncoder().encode('{"data":'));
            },
          }),
        ),
    },
  ];
  for (const s of stalls) {
    it(`gives up after 8 s on ${s.name}`, async () => {
      vi.useFakeTimers();
      answer(s.respond);
      let result: UpdateCheckResult | undefined;
      const check = checkForUpdate().then((r) => (result = r));
      await vi.advanceTimersByTimeAsync(7990);
      expect(result).toBeUndefined();
      await vi.advanceTimersByTimeAsync(10);
      await check;
      expect(result).toEqual({
        status: 'error',
        currentVersion: '0.3.24',
        errorMessage: '连接更新服务超时，已跳过本次检查。',
      });
    });
  }
});
