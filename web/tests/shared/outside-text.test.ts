import { describe, expect, it } from 'vitest';
import { bounded, isolated, oneLine, OUTSIDE_TEXT_LIMIT, textRuns } from '../../src/shared/outside-text';

describe('oneLine', () => {
  const cases: [string, string][] = [
    ['中转站 1 号', '中转站 1 号'],
    ['US\r\n$', 'US  $'],
    ['a\tb\u0000c\u007fd\u0085e', 'a b c d e'],
    ['line\u2028para\u2029end', 'line para end'],
    // An override stays (the run it is drawn in holds it); the text's own isolate marks go.
    ['\u202e$', '\u202e$'],
    ['\u2069\u202e$\u2066', '\u202e$'],
    ['', ''],
  ];
  it.each(cases)('%j shows as %j', (text, shown) => expect(oneLine(text)).toBe(shown));
});

describe('isolated runs', () => {
  it('marks the run, on one line, and splits it out again', () => {
    const text = `${isolated('\u202e$\n')}12.34 / ${isolated('¥')}5.00`;
    expect(text).toBe('\u2068\u202e$ \u206912.34 / \u2068¥\u20695.00');
    expect(textRuns(text)).toEqual([
      { text: '\u202e$ ', isolated: true },
      { text: '12.34 / ', isolated: false },
      { text: '¥', isolated: true },
      { text: '5.00', isolated: false },
    ]);
  });

  it.each([
    ['plain', [{ text: 'plain', isolated: false }]],
    ['', []],
    [isolated(''), [{ text: '', isolated: true }]],
    // A start without its end is plain text.
    ['a\u2068b', [{ text: 'a\u2068b', isolated: false }]],
  ])('%j splits into %j', (text, runs) => expect(textRuns(text)).toEqual(runs));
});

describe('bounded', () => {
  const emoji = '\u{1f600}'; // two UTF-16 units, one code point
  const cases: [string, string, string][] = [
    ['a short text stays', '中转站 1 号', '中转站 1 号'],
    ['260 code points stay', 'a'.repeat(OUTSIDE_TEXT_LIMIT), 'a'.repeat(OUTSIDE_TEXT_LIMIT)],
    // 520 units, but 260 code points.
    ['260 pairs stay', emoji.repeat(260), emoji.repeat(260)],
    ['261 code points keep 209 and 50', `${'a'.repeat(210)}${'b'.repeat(51)}`, `${'a'.repeat(209)}…${'b'.repeat(50)}`],
    // The cut falls between pairs, never inside one.
    ['pairs at both cuts', emoji.repeat(300), `${emoji.repeat(209)}…${emoji.repeat(50)}`],
    ['a lone half counts as one', `${'\ud800'.repeat(261)}`, `${'\ud800'.repeat(209)}…${'\ud800'.repeat(50)}`],
    [
      'megabytes keep their beginning and end',
      `头${'x'.repeat(16 << 20)}尾`,
      `头${'x'.repeat(208)}…${'x'.repeat(49)}尾`,
    ],
  ];
  it.each(cases)('%s', (_, text, shown) => expect(bounded(text)).toBe(shown));

  it('is what a one-line text is cut to, before its line breaks become spaces', () => {
    expect(oneLine(`${'a'.repeat(209)}\n${'b'.repeat(100)}\r\n`)).toBe(`${'a'.repeat(209)}…${'b'.repeat(48)}  `);
  });
});
