import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyForceMotion } from '../../src/styles';

describe('applyForceMotion', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
    document.documentElement.className = '';
  });

  const cases = [
    {
      name: 'Windows',
      userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/102.0',
      forced: true,
    },
    { name: 'upper-case WINDOWS', userAgent: 'Something WINDOWS Something', forced: true },
    {
      name: 'Linux',
      userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 QtWebEngine/6.4.2 Chrome/102.0',
      forced: false,
    },
    { name: 'macOS', userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15', forced: false },
  ];
  for (const c of cases) {
    it(c.name, () => {
      vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(c.userAgent);
      applyForceMotion();
      expect(document.documentElement.classList.contains('force-motion')).toBe(c.forced);
    });
  }

  it('does nothing without a navigator', () => {
    vi.stubGlobal('navigator', undefined);
    expect(() => applyForceMotion()).not.toThrow();
    expect(document.documentElement.classList.contains('force-motion')).toBe(false);
  });
});
