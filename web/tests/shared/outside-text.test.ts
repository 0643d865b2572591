import { describe, expect, it } from 'vitest';
import { isolated, oneLine, textRuns } from '../../src/shared/outside-text';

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
