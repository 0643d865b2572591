import { afterEach, describe, expect, it, vi } from 'vitest';
import { getPlatformClass, isAndroidPlatform } from '../../src/lib/platform';

it('names the desktop platform and marks the html element with it', () => {
  expect(document.documentElement.classList.contains('platform-desktop')).toBe(false);
  expect(getPlatformClass()).toBe('desktop');
  expect([...document.documentElement.classList]).toEqual(['platform-desktop']);
  expect(isAndroidPlatform()).toBe(false);
});

describe('detectPlatform', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
    delete window.__QUORVELLA_IPC__;
  });

  const cases = [
    { shell: 'Win32', hint: 'Linux', agent: 'Linux', platform: 'windows' },
    { shell: 'darwin', hint: '', agent: '', platform: 'macos' },
    { shell: 'iOS', hint: '', agent: '', platform: 'ios' },
    { shell: 'haiku', hint: 'Windows', agent: '', platform: 'windows' },
    { shell: 42, hint: 'macOS', agent: '', platform: 'macos' },
    { shell: undefined, hint: 'Android', agent: '', platform: 'android' },
    { shell: undefined, hint: '', agent: 'Mozilla/5.0 (Linux; Android 14)', platform: 'android' },
    { shell: undefined, hint: '', agent: 'Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', platform: 'ios' },
    { shell: undefined, hint: '', agent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', platform: 'windows' },
    { shell: undefined, hint: '', agent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', platform: 'macos' },
    { shell: undefined, hint: '', agent: 'Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2', platform: 'linux' },
    { shell: undefined, hint: '', agent: 'Mozilla/5.0 (X11; FreeBSD amd64)', platform: 'unknown' },
  ];
  for (const c of cases) {
    it(`shell ${String(c.shell)}, hint "${c.hint}", agent "${c.agent}" → ${c.platform}`, async () => {
      window.__QUORVELLA_IPC__ = { label: 'main', platform: c.shell, invoke: vi.fn(), listen: vi.fn() };
      vi.stubGlobal('navigator', { userAgent: c.agent, userAgentData: { platform: c.hint } });
      const { detectPlatform } = await import('../../src/lib/platform');
      expect(detectPlatform()).toBe(c.platform);
      // worked out once for the life of the page
      vi.stubGlobal('navigator', { userAgent: 'Windows', userAgentData: { platform: 'Windows' } });
      expect(detectPlatform()).toBe(c.platform);
    });
  }
});
