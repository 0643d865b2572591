// Texts that come from outside (station and model names, currency symbols, messages) are drawn as runs of their
// own: a right-to-left override or an Arabic letter in a symbol must not turn the figure beside it around, and a
// line break in a name must not break the row it stands in.

// C0 and C1 controls, DEL, and the line and paragraph separators.
const controls = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g;
// The isolate marks: one of the text's own could close the run it is drawn in and let the rest of it leak out.
const isolateMarks = /[\u2066-\u2069]/g;

// The most code points of an outside text a page draws: the longest message the program makes of its own sentence
// and a station's words. The program cuts what it keeps to it; this guards the pages against a text that slipped by.
export const OUTSIDE_TEXT_LIMIT = 260;
// What a longer text keeps of its beginning and of its end, around the "…".
const keptHead = 209;
const keptTail = 50;

const isHigh = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLow = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

// Where the code point that starts at `at` ends, and where the one that ends at `end` starts (a pair's two halves
// are one code point, a lone half is one of its own).
function codePointEnd(text: string, at: number): number {
  return isHigh(text.charCodeAt(at)) && isLow(text.charCodeAt(at + 1)) ? at + 2 : at + 1;
}
function codePointStart(text: string, end: number): number {
  return end >= 2 && isLow(text.charCodeAt(end - 1)) && isHigh(text.charCodeAt(end - 2)) ? end - 2 : end - 1;
}

/**
 * The text itself within `OUTSIDE_TEXT_LIMIT` code points; a longer one as its first 209 and last 50 code points
 * joined by "…", never splitting a surrogate pair. Reads no further than the limit, so a text of megabytes costs
 * no more than a short one.
 */
export function bounded(text: string): string {
  // A code point takes one or two UTF-16 units: a text of no more units than the limit is within it.
  if (text.length <= OUTSIDE_TEXT_LIMIT) return text;
  let at = 0;
  let count = 0;
  let headEnd = 0;
  while (at < text.length && count <= OUTSIDE_TEXT_LIMIT) {
    at = codePointEnd(text, at);
    count += 1;
    if (count === keptHead) headEnd = at;
  }
  if (count <= OUTSIDE_TEXT_LIMIT) return text;
  let tailStart = text.length;
  for (let kept = 0; kept < keptTail; kept += 1) tailStart = codePointStart(text, tailStart);
  return `${text.slice(0, headEnd)}…${text.slice(tailStart)}`;
}

/**
 * An outside text for a one-line place: bounded, each control character (a line break too) shown as a space, and
 * its own isolate marks dropped.
 */
export function oneLine(text: string): string {
  return bounded(text).replace(controls, ' ').replace(isolateMarks, '');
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
