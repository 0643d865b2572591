import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BalanceTrendChart } from '../../../src/pages/main/charts/BalanceTrendChart';
import { formatDateTime } from '../../../src/pages/main/data/format';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('BalanceTrendChart', () => {
  it('marks the point nearest to the pointer with its balance and time, and drops the mark on leaving', () => {
    const points = [
      { fetchedAt: 1_700_000_000, balance: 4 },
      { fetchedAt: 1_700_000_100, balance: 2 },
      { fetchedAt: 1_700_000_200, balance: 3 },
    ];
    const { container } = render(<BalanceTrendChart points={points} />);
    const svg = container.querySelector('svg') as SVGSVGElement;
    vi.spyOn(svg, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 520, 168));
    // 300 px of 520 is x 150 of the 260-unit view box: nearest to the middle point at x 130.
    fireEvent.mouseMove(svg, { clientX: 300 });
    const marks = [...svg.querySelectorAll('circle')];
    expect(marks.map((c) => [c.getAttribute('cx'), c.getAttribute('cy')])).toEqual([
      ['130', '74'],
      ['130', '74'],
    ]);
    const tip = container.querySelector('.pointer-events-none') as HTMLElement;
    expect(tip.textContent).toBe(`2.00${formatDateTime(1_700_000_100)}`);
    expect(tip.style.left).toBe('50%');
    fireEvent.mouseLeave(svg);
    expect(svg.querySelectorAll('circle')).toHaveLength(0);
    expect(container.querySelector('.pointer-events-none')).toBeNull();
  });

  it('shows nothing as hovered once the hovered position is gone, and the mark again when it returns', () => {
    const points = [
      { fetchedAt: 1_700_000_000, balance: 4 },
      { fetchedAt: 1_700_000_100, balance: 2 },
      { fetchedAt: 1_700_000_200, balance: 3 },
    ];
    const { container, rerender } = render(
      <BalanceTrendChart points={points} valueFormatter={(v) => `$${v.toFixed(2)}`} />,
    );
    const svg = container.querySelector('svg') as SVGSVGElement;
    vi.spyOn(svg, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 520, 168));
    fireEvent.mouseMove(svg, { clientX: 520 });
    expect(container.querySelector('.pointer-events-none')?.textContent).toContain('$3.00');
    // A shorter history (another window saved a shorter range, a prune) while the pointer rests on the last point.
    rerender(<BalanceTrendChart points={points.slice(0, 2)} valueFormatter={(v) => `$${v.toFixed(2)}`} />);
    expect(svg.querySelectorAll('circle')).toHaveLength(0);
    expect(container.querySelector('.pointer-events-none')).toBeNull();
    rerender(<BalanceTrendChart points={points} valueFormatter={(v) => `$${v.toFixed(2)}`} />);
    expect(container.querySelector('.pointer-events-none')?.textContent).toContain('$3.00');
  });

  it.each([
    { name: 'the highest point', balance: [4, 2], clientX: 0, bottom: 94.1 },
    { name: 'the lowest point', balance: [4, 2], clientX: 520, bottom: 17.9 },
  ])('puts the label above $name', ({ balance, clientX, bottom }) => {
    const points = balance.map((b, i) => ({ fetchedAt: 1_700_000_000 + i * 100, balance: b }));
    const { container } = render(<BalanceTrendChart points={points} />);
    const svg = container.querySelector('svg') as SVGSVGElement;
    vi.spyOn(svg, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 520, 168));
    fireEvent.mouseMove(svg, { clientX });
    // The label's bottom edge 6 % of the frame above the point: the highest point is at y 10 of 84, the lowest at y 74.
    const tip = container.querySelector('.pointer-events-none') as HTMLElement;
    expect(Number.parseFloat(tip.style.bottom)).toBeCloseTo(bottom, 1);
  });
});
