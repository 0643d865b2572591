import { cleanup, render } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { FigureListScope, FittedText } from '../../../../src/pages/main/components/FittedText';
import { moneyForms } from '../../../../src/pages/main/data/format';

// A box is as wide as its class `room-N` says, its text 7 px a character at the largest size; the type never
// shrinks here (the engine gives no font size), so a figure fits whole or takes a shorter form.
const charPx = 7;
const descriptors = ['clientWidth', 'scrollWidth'] as const;
const saved = descriptors.map((name) => Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, 'clientWidth', {
    configurable: true,
    get(this: HTMLElement) {
      return Number(/room-(\d+)/.exec(this.className)?.[1] ?? 0);
    },
  });
  Object.defineProperty(HTMLElement.prototype, 'scrollWidth', {
    configurable: true,
    get(this: HTMLElement) {
      return Math.max(this.clientWidth, (this.textContent ?? '').length * charPx);
    },
  });
});
afterAll(() =>
  descriptors.forEach((name, i) => saved[i] && Object.defineProperty(HTMLElement.prototype, name, saved[i])),
);
afterEach(cleanup);

// Each figure's text and tooltip.
const shown = () =>
  [...document.querySelectorAll('[data-figure] > div')].map((e) => [e.textContent, e.getAttribute('title')]);

function Figures({ amounts }: { amounts: number[] }) {
  return amounts.map((amount) => (
    <div key={amount} data-figure="">
      <FittedText forms={moneyForms(amount)} full={`full ${amount}`} className="room-56" />
    </div>
  ));
}

describe('FittedText in a list', () => {
  // 56 px hold eight characters: $1234.56 whole, the others in short forms, $1234.5亿 at one decimal.
  it('gives every figure that does not fit the shortest form any of them needs, the full one as tooltip', () => {
    const { rerender } = render(
      <FigureListScope>
        <Figures amounts={[1234.56, 123456.78, 123456789012.34]} />
      </FigureListScope>,
    );
    expect(shown()).toEqual([
      ['$1234.56', null],
      // On its own it would read $12.34万; beside the one that needs a decimal less it takes that form too.
      ['$12.3万', 'full 123456.78'],
      ['$1234.5亿', 'full 123456789012.34'],
    ]);
    // When the figure that needed it goes, the others go back to the form they need.
    rerender(
      <FigureListScope>
        <Figures amounts={[1234.56, 123456.78]} />
      </FigureListScope>,
    );
    expect(shown()).toEqual([
      ['$1234.56', null],
      ['$12.34万', 'full 123456.78'],
    ]);
  });

  it('keeps a figure outside a list to the form it needs itself', () => {
    render(<Figures amounts={[123456.78, 123456789012.34]} />);
    expect(shown().map(([text]) => text)).toEqual(['$12.34万', '$1234.5亿']);
  });

  it('draws the symbol as a run of its own, so an override in it does not turn the figure', () => {
    render(<FittedText forms={moneyForms(12.34, '\u202e$')} className="room-56" />);
    const box = document.querySelector('.room-56')!;
    expect(box.textContent).toBe('\u202e$12.34');
    expect(box.querySelector('bdi')?.textContent).toBe('\u202e$');
  });
});
