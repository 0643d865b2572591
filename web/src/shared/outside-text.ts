// Texts that come from outside (station and model names, currency symbols, messages) are drawn as runs of their
// own: a right-to-left override or an Arabic letter in a symbol must not turn the figure beside it around, and a
// line break in a name must not break the row it stands in.

// C0 and C1 controls, DEL, and the line and paragraph separators.
const controls = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g;
// The isolate marks: one of the text's own could close the run it is drawn in and let the rest of it leak out.
const isolateMarks = /[\u2066-\u2069]/g;

/**
 * An outside text for a one-line place: each control character (a line break too) shows as a space, and its own
 * isolate marks are dropped.
 */
export function oneLine(text: string): string {
  return text.replace(controls, ' ').replace(isolateMarks, '');
}

/** First-strong isolate and pop directional isolate: the plain-text form of an isolated run. */
export const ISOLATE_START = '\u2068';
export const ISOLATE_END = '\u2069';

/**
 * The text on one line as an isolated run inside a longer plain text (a figure's forms, a tooltip). Marks inside it
 * that would reach past its end are closed by the run's end, so an unmatched one can't leak out.
 */
export function isolated(text: string): string {
  return `${ISOLATE_START}${oneLine(text)}${ISOLATE_END}`;
}

export interface TextRun {
  text: string;
  isolated: boolean;
}

/** A plain text split into its isolated runs (from `isolated`) and the text between them, for drawing as markup. */
export function textRuns(text: string): TextRun[] {
  const runs: TextRun[] = [];
  let rest = text;
  for (;;) {
    const start = rest.indexOf(ISOLATE_START);
    const end = start < 0 ? -1 : rest.indexOf(ISOLATE_END, start);
    if (end < 0) break;
    if (start > 0) runs.push({ text: rest.slice(0, start), isolated: false });
    runs.push({ text: rest.slice(start + 1, end), isolated: true });
    rest = rest.slice(end + 1);
  }
  if (rest !== '') runs.push({ text: rest, isolated: false });
  return runs;
}
