import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { afterNextPaint } from '../../../lib/after-next-paint';

export interface KeyedView {
  /** The key of the view's container: the view's own key and a count, so that a view is always created anew. */
  id: string;
  view: ReactNode;
}

/**
 * The container key of the view shown under `key`, and the view just left. When `key` changes, the view drawn last
 * under the old key stays mounted, unchanged, until the new view has been painted (the caller hides it): tearing
 * down a long station list costs more than drawing a station's detail, so it waits until after that first frame.
 */
export function useLeavingView(key: string, view: ReactNode): { id: string; leaving: KeyedView | null } {
  const [current, setCurrent] = useState({ key, count: 0 });
  const [leaving, setLeaving] = useState<KeyedView | null>(null);
  const drawn = useRef<KeyedView | null>(null);
  if (current.key !== key) {
    setCurrent({ key, count: current.count + 1 });
    setLeaving(drawn.current);
  }
  const id = `${current.key}#${current.count}`;
  useLayoutEffect(() => {
    drawn.current = { id, view };
  });
  useEffect(() => (leaving === null ? undefined : afterNextPaint(() => setLeaving(null))), [leaving]);
  return { id, leaving };
}
