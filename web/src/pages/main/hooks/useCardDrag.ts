import { useCallback, useEffect, useRef, useState } from 'react';
import type { PointerEvent as ReactPointerEvent } from 'react';
import {
  cardIdAt,
  dragStep,
  dropGuardMs,
  idle,
  longPressMs,
  onControl,
  type DragEvent,
  type DragState,
} from '../data/drag';

/** Captures the pointer on the pressed card where the browser offers it; the drag goes on without. */
function capture(card: HTMLElement | null, pointerId: number | undefined) {
  if (!card || typeof card.setPointerCapture !== 'function') return;
  if (pointerId === undefined || !Number.isFinite(pointerId)) return;
  try {
    card.setPointerCapture(pointerId);
  } catch (error) {
    console.warn('[StationCard] setPointerCapture failed', error);
  }
}

/**
 * The overview's drag to reorder: the transitions are those of `dragStep`; this hook feeds it the pointer events
 * and carries out what each step asks. The state lives in a ref too, as the window's listeners read it between
 * drawings.
 */
export function useCardDrag(onReorder: (draggedId: string, targetId: string) => Promise<unknown>) {
  const [state, setState] = useState<DragState>(idle);
  const current = useRef(state);
  const pressedCard = useRef<HTMLElement | null>(null);
  const longPress = useRef<ReturnType<typeof setTimeout>>(undefined);
  const clickGuard = useRef(false);
  const reorder = useRef(onReorder);
  reorder.current = onReorder;

  // `native` is the browser's event behind a pointer event, whose default a step may cancel.
  const send = useCallback((event: DragEvent, native?: Event) => {
    const step = dragStep(current.current, event);
    current.current = step.state;
    setState(step.state);
    for (const action of step.actions) {
      switch (action.kind) {
        case 'startLongPress':
          longPress.current = setTimeout(() => send({ type: 'longPress' }), longPressMs);
          break;
        case 'stopLongPress':
          clearTimeout(longPress.current);
          break;
        case 'capturePointer':
          capture(pressedCard.current, step.state.press?.pointerId);
          break;
        case 'cancelDefault':
          if (native?.cancelable) native.preventDefault();
          break;
        case 'guardClicks':
          clickGuard.current = true;
          break;
        case 'releaseClicks':
          setTimeout(() => {
            clickGuard.current = false;
          }, 0);
          break;
        case 'reorder':
          clickGuard.current = true;
          Promise.resolve(reorder.current(action.draggedId, action.targetId))
            .catch((error: unknown) => console.error('[Overview] onReorder failed', error))
            .finally(() =>
              setTimeout(() => {
                clickGuard.current = false;
              }, dropGuardMs),
            );
          break;
      }
    }
  }, []);

  const onCardPointerDown = useCallback(
    (stationId: string, event: ReactPointerEvent<HTMLElement>) => {
      if (event.button !== 0 || onControl(event.target)) return;
      const rect = event.currentTarget.getBoundingClientRect();
      pressedCard.current = event.currentTarget;
      send({
        type: 'press',
        press: {
          stationId,
          pointerId: event.pointerId,
          pointerType: event.pointerType || 'mouse',
          width: rect.width,
          height: rect.height,
          startX: event.clientX,
          startY: event.clientY,
          longPressArmed: false,
        },
      });
    },
    [send],
  );

  const cancelDrag = useCallback(() => send({ type: 'cancel', pointerId: null }), [send]);

  const active = state.press !== null || state.drag !== null;
  useEffect(() => {
    if (!active) return;
    const onMove = (event: PointerEvent) =>
      send(
        {
          type: 'move',
          pointerId: event.pointerId,
          x: event.clientX,
          y: event.clientY,
          cardAt: () => cardIdAt(event.clientX, event.clientY),
        },
        event,
      );
    const onUp = (event: PointerEvent) =>
      send({ type: 'up', pointerId: event.pointerId, cardAt: () => cardIdAt(event.clientX, event.clientY) });
    const onCancel = (event: PointerEvent) => send({ type: 'cancel', pointerId: event.pointerId });
    window.addEventListener('pointermove', onMove, { passive: false });
    window.addEventListener('pointerup', onUp);
    window.addEventListener('pointercancel', onCancel);
    return () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('pointercancel', onCancel);
      // The listeners go with the press and the drag, or with the overview: so does a pending long press.
      clearTimeout(longPress.current);
    };
  }, [active, send]);

  // The page must not scroll under the finger that drags a card.
  useEffect(() => {
    const onTouchMove = (event: TouchEvent) => {
      if (current.current.drag !== null && event.cancelable) event.preventDefault();
    };
    document.addEventListener('touchmove', onTouchMove, { passive: false });
    return () => document.removeEventListener('touchmove', onTouchMove);
  }, []);

  /** Whether a click on a card opens it: not during a drag, nor while the click that ends one may follow. */
  const clickOpens = useCallback(() => !clickGuard.current && current.current.drag === null, []);

  return { drag: state.drag, onCardPointerDown, cancelDrag, clickOpens };
}
