import { createContext, useContext, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { TextWithRuns } from '../../../ui/OutsideText';
import { FigureList } from './figure-list';

export interface FittedTextProps {
  /** The figure, then its shorter forms, longest first; an isolated run in them is drawn as one (`isolated`). */
  forms: readonly string[];
  /** The tooltip while a shorter form or a cut one is shown; the first form by default. */
  full?: string;
  /** A box that cuts its line (`truncate` or the like); its class's font size is the largest tried. */
  className: string;
}

const SharedList = createContext<FigureList | null>(null);

/** Makes the figures inside one list: those that do not fit take one form together (see FigureList). */
export function FigureListScope({ children }: { children: ReactNode }) {
  const [list] = useState(() => new FigureList());
  return <SharedList.Provider value={list}>{children}</SharedList.Provider>;
}

/**
 * A one-line figure in the largest type, down to 12 px, at which it shows whole in its box; past that the first
 * shorter form that does (inside a `FigureListScope`, the one its list's figures share), and the full figure as its
 * tooltip. React draws the first form, so a figure that fits costs one measure and no change; the fit writes the
 * others itself, and new forms draw a new box.
 */
export function FittedText({ forms, full = forms[0], className }: FittedTextProps) {
  return <FittedBox key={forms.join('\n')} forms={forms} full={full} className={className} />;
}

function FittedBox({ forms, full, className }: Required<FittedTextProps>) {
  const ref = useRef<HTMLDivElement>(null);
  const shared = useContext(SharedList);
  const [own] = useState(() => (shared ? null : new FigureList()));
  const list = shared ?? own!;
  useLayoutEffect(() => {
    const box = ref.current;
    return box ? list.add(box, forms, full) : undefined;
    // The forms' text is the box's key: within one box they stay the same.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [list, full]);
  return (
    <div ref={ref} className={className}>
      <TextWithRuns text={forms[0]} />
    </div>
  );
}
