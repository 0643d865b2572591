import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { OutsideMessage, OutsideText, tooltipWhenCut } from '../../src/ui/OutsideText';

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

describe('OutsideMessage', () => {
  const cases: [string, string, string][] = [
    [
      'the words are a run inside the sentence, on one line',
      '站点拒绝了请求：\u2068\u202e余额 12.34\n\u2069',
      '<span><bdi>站点拒绝了请求：<bdi>\u202e余额 12.34 </bdi></bdi>。</span>',
    ],
    ['a message without runs is one run', '网络\r\n错误', '<span><bdi>网络  错误</bdi>。</span>'],
    [
      'a long message is cut before it is split',
      `${'a'.repeat(300)}\u2068b\u2069`,
      `<span><bdi>${'a'.repeat(209)}…${'a'.repeat(47)}<bdi>b</bdi></bdi>。</span>`,
    ],
  ];
  it.each(cases)('%s', (_, text, markup) => {
    const { container } = render(
      <span>
        <OutsideMessage text={text} />。
      </span>,
    );
    expect(container.innerHTML).toBe(markup);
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
