import { useEffect, useRef } from 'react';
import { dialogOpen } from './useModalDialog';

/**
 * Escape goes back from a view that is no dialog (a station's detail, the settings), as it does from the review
 * view; not while a dialog above it takes the key, nor from the copy of the view just left. Spread the answer's ref
 * on the view's element.
 */
export function useEscapeBack<T extends HTMLElement>(onBack: () => void) {
  const ref = useRef<T>(null);
  const back = useRef(onBack);
  back.current = onBack;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing || event.defaultPrevented || dialogOpen()) return;
      if (ref.current?.closest('[aria-hidden="true"]')) return;
      event.preventDefault();
      back.current();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);
  return ref;
}
