import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import * as RefreshIcons from '../../src/ui/icons/refresh-icons';
import type { LineIcon } from '../../src/ui/line-icon';

// Every icon of every page.
const modules = import.meta.glob<Record<string, LineIcon>>('../../src/ui/icons/*.tsx', { eager: true });
const icons = Object.assign({}, ...Object.values(modules)) as Record<string, LineIcon>;

describe('line icons', () => {
  afterEach(cleanup);

  for (const [name, Icon] of Object.entries(icons)) {
    it(`${name} is a stroked drawing on the 24-unit grid`, () => {
      const { container } = render(<Icon size={11} className="text-primary-500" />);
      const svg = container.querySelector('svg')!;
      expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
      expect([svg.getAttribute('width'), svg.getAttribute('height')]).toEqual(['11', '11']);
      expect(svg.getAttribute('class')).toBe('text-primary-500');
      expect(svg.getAttribute('fill')).toBe('none');
      expect(svg.getAttribute('stroke')).toBe('currentColor');
      expect(svg.getAttribute('stroke-width')).toBe('2');
      expect(svg.getAttribute('stroke-linecap')).toBe('round');
      expect(svg.getAttribute('stroke-linejoin')).toBe('round');
      expect(svg.childElementCount).toBeGreaterThan(0);
    });
  }

  it('defaults to 24 px', () => {
    const { container } = render(<RefreshIcons.RefreshIcon />);
    expect(container.querySelector('svg')!.getAttribute('width')).toBe('24');
  });
});
