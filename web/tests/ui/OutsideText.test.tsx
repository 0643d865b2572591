import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { OutsideText, tooltipWhenCut } from '../../src/ui/OutsideText';

afterEach(cleanup);

describe('OutsideText', () => {
  it('draws the text on one line as an isolated run', () => {
    const { container } = render(
      <span>
        <OutsideText text={'\u202e$\r\n'} />
        12.34
      </span>,
    );
    expect(container.innerHTML).toBe('<span><bdi>\u202e$  </bdi>12.34</span>');
  });
});

describe('tooltipWhenCut', () => {
  // The box's sizes as the engine would lay them out: [scrollWidth, clientWidth, scrollHeight, clientHeight]. The
  // tooltip is the whole text on one line.
  const cases: [string, number[], boolean, string | null][] = [
    ['a line that fits has no tooltip', [80, 80, 20, 20], false, null],
    ['a line cut by an ellipsis has the whole text', [120, 80, 20, 20], false, '中转站 12 号'],
    ['lines cut by a clamp have it too', [80, 80, 60, 40], false, '中转站 12 号'],
    ['a pixel of height is rounding', [80, 80, 41, 40], false, null],
    ['a text shortened by its rule has it though it fits', [40, 80, 20, 20], true, '中转站 12 号'],
  ];
  it.each(cases)('%s', (_, [scrollWidth, clientWidth, scrollHeight, clientHeight], shortened, title) => {
    const { container } = render(
      <span title="stale" onPointerEnter={tooltipWhenCut('中转站\n12 号', shortened)}>
        name
      </span>,
    );
    const box = container.firstElementChild as HTMLElement;
    Object.defineProperties(box, {
      scrollWidth: { value: scrollWidth },
      clientWidth: { value: clientWidth },
      scrollHeight: { value: scrollHeight },
      clientHeight: { value: clientHeight },
    });
    fireEvent.pointerEnter(box);
    expect(box.getAttribute('title')).toBe(title);
  });
});
