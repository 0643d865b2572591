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
    // 300 px of 520 is x 150 of the 260-unit view box: nearest to the middle point at x 130, half the width across.
    fireEvent.mouseMove(svg, { clientX: 300 });
    const marks = [...svg.querySelectorAll('circle')];
    expect(marks.map((c) => [c.getAttribute('cx'), c.getAttribute('cy')])).toEqual([
      ['50%', '74'],
      ['50%', '74'],
    ]);
    const tip = container.querySelector('.pointer-events-none') as HTMLElement;
    expect(tip.textContent).toBe(`2.00${formatDateTime(1_700_000_100)}`);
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

  // The drawing is stretched sideways to the frame's width: what stands in the stretched box would widen with it.
  it.each([
    [
      'a line',
      [
        { fetchedAt: 1, balance: 4 },
        { fetchedAt: 2, balance: 2 },
      ],
    ],
    ['no trend', []],
  ])('keeps its strokes, dots and text at their sizes at any width (%s)', (_, points) => {
    const { container } = render(<BalanceTrendChart points={points} height={84} />);
    const drawing = container.querySelector('svg') as SVGSVGElement;
    expect(drawing.getAttribute('height')).toBe('84');
    expect(drawing.hasAttribute('viewBox')).toBe(false);
    vi.spyOn(drawing, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 900, 84));
    fireEvent.mouseMove(drawing, { clientX: 900 });
    const stretched = drawing.querySelector('svg[preserveAspectRatio="none"]') as SVGSVGElement;
    for (const stroked of stretched.querySelectorAll('line, path:not([stroke="none"])'))
      expect(stroked.getAttribute('vector-effect')).toBe('non-scaling-stroke');
    expect(stretched.querySelectorAll('circle, text')).toHaveLength(0);
    const outside = [...drawing.children].filter((child) => child !== stretched).map((child) => child.tagName);
    expect(outside).toEqual(points.length > 0 ? ['line', 'circle', 'circle'] : ['text']);
  });

  it('places the label by its measured size, above the point', () => {
    const points = [
      { fetchedAt: 1_700_000_000, balance: 4 },
      { fetchedAt: 1_700_000_100, balance: 2 },
      { fetchedAt: 1_700_000_200, balance: 3 },
    ];
    // The frame 520 × 168 px (the drawing at twice its view box), the label 80 × 30 px.
    const size = (frame: number, label: number) =>
      function (this: HTMLElement) {
        return this.classList.contains('bg-gray-50') ? frame : label;
      };
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(size(520, 80));
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(size(168, 30));
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(size(520, 80));
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(size(168, 30));
    const { container } = render(<BalanceTrendChart points={points} />);
    const svg = container.querySelector('svg') as SVGSVGElement;
    vi.spyOn(svg, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 520, 168));
    fireEvent.mouseMove(svg, { clientX: 300 });
    // The middle point at x 130, y 74 of the view box: 260, 148 px in the frame; the gap 6 % of 168 px.
    const tip = container.querySelector('.pointer-events-none') as HTMLElement;
    expect(tip.style.left).toBe('220px');
    expect(Number.parseFloat(tip.style.top)).toBeCloseTo(148 - 10.08 - 30, 5);
  });
});
