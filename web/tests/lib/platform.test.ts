import { expect, it } from 'vitest';
import { getPlatformClass } from '../../src/lib/platform';

it('names the desktop platform and marks the html element with it', () => {
  expect(document.documentElement.classList.contains('platform-desktop')).toBe(false);
  expect(getPlatformClass()).toBe('desktop');
  expect([...document.documentElement.classList]).toEqual(['platform-desktop']);
});
