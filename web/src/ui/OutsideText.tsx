import type { PointerEvent } from 'react';
import { bounded, oneLine, textRuns } from '../shared/outside-text';

/** An outside text on one line, drawn as a run of its own (see shared/outside-text). */
export function OutsideText({ text }: { text: string }) {
  return <bdi>{oneLine(text)}</bdi>;
}

/**
 * A plain text holding isolated runs (`isolated`), bounded and on one line, drawn with each run as a `<bdi>` of its
 * own.
 */
export function TextWithRuns({ text }: { text: string }) {
  return textRuns(bounded(text)).map((run, i) =>
    run.isolated ? <bdi key={i}>{oneLine(run.text)}</bdi> : oneLine(run.text),
  );
}

/**
 * A message from outside the page that may hold the program's sentence around a station's words (an isolated run):
 * a run of its own, the words a run inside it, so nothing in them can reorder the sentence.
 */
export function OutsideMessage({ text }: { text: string }) {
  return (
    <bdi>
      <TextWithRuns text={text} />
    </bdi>
  );
}

/**
 * Whether a box cuts its text: one line cut at its width (an ellipsis), or lines cut at its height (a line clamp);
 * a pixel of height is rounding, not a lost line.
 */
export function cutsText(box: HTMLElement): boolean {
  return box.scrollWidth > box.clientWidth || box.scrollHeight > box.clientHeight + 1;
}

/**
 * A pointer-enter handler that gives a box the whole text as its tooltip while the box cuts it (or `shortened`: the
 * shown text is already a cut one), and none while it shows it whole. Measured when the pointer comes, so a long
 * list of names costs no measure until one is pointed at.
 */
export function tooltipWhenCut(whole: string, shortened = false) {
  return (event: PointerEvent<HTMLElement>) => {
    const box = event.currentTarget;
    if (shortened || cutsText(box)) box.title = oneLine(whole);
    else box.removeAttribute('title');
  };
}
