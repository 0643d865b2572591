import { useCallback, useEffect, useRef } from 'react';
import { currentWindow, invoke } from '../../lib/bridge';
import { logFailure } from '../../lib/log-failure';
import { fixWindowSize, isInsideButton } from '../../lib/popup-window';

export const AUTO_HIDE_DELAY_MS = 520;
export const MOVE_QUIET_MS = 300;
export const IGNORE_MOVES_MS = 520;

type Timer = ReturnType<typeof setTimeout>;

const ignore = () => {};

export interface WidgetDocking {
  /** The pointer came onto the widget. */
  reveal: () => void;
  /** The pointer left the widget's surface. */
  scheduleHide: () => void;
  /** A press on the widget's surface. */
  press: (event: { button: number; target: EventTarget | null }) => void;
}

/**
 * Keeps the widget window at its size and docked at the nearer screen edge through the program's snap; with
 * auto-hide it slides almost out of view when the pointer leaves and comes back when the pointer returns.
 */
export function useWidgetDocking(autoHide: boolean, size: { width: number; height: number }): WidgetDocking {
  const autoHideNow = useRef(autoHide);
  autoHideNow.current = autoHide;
  // Whether the last snap that answered hid the widget; never drawn.
  const hidden = useRef(false);
  const revealing = useRef(false);
  const hideTimer = useRef<Timer | null>(null);
  const quietTimer = useRef<Timer | null>(null);
  const ignoreMovesUntil = useRef(0);
  // From a press on the surface until the drop's snap the moves are the user's drag, even within the quiet after a
  // snap of the program's own (a refresh that resizes the widget snaps it): ignored, the drop would not dock.
  const dragging = useRef(false);

  const snap = useCallback(async (wanted: boolean) => {
    // The program's own move of the window must not count as the user's drag.
    ignoreMovesUntil.current = Date.now() + IGNORE_MOVES_MS;
    const effective = autoHideNow.current && wanted;
    await invoke('snap_to_edge', { autoHide: effective });
    hidden.current = effective;
  }, []);

  const cancelHide = useCallback(() => {
    if (hideTimer.current !== null) clearTimeout(hideTimer.current);
    hideTimer.current = null;
  }, []);

  const reveal = useCallback(() => {
    cancelHide();
    // Pointer moves come in floods; one reveal at a time is enough.
    if (!hidden.current || revealing.current) return;
    revealing.current = true;
    snap(false)
      .catch(ignore)
      .finally(() => {
        revealing.current = false;
      });
  }, [cancelHide, snap]);

  const scheduleHide = useCallback(() => {
    if (!autoHideNow.current) return;
    cancelHide();
    hideTimer.current = setTimeout(() => {
      hideTimer.current = null;
      snap(true).catch(ignore);
    }, AUTO_HIDE_DELAY_MS);
  }, [cancelHide, snap]);

  const press = useCallback(
    (event: { button: number; target: EventTarget | null }) => {
      if (event.button !== 0 || isInsideButton(event.target)) return;
      cancelHide();
      reveal();
      dragging.current = true;
      currentWindow.startDragging().catch(ignore);
    },
    [cancelHide, reveal],
  );

  useEffect(() => {
    cancelHide();
    const stop = currentWindow
      .onMoved(() => {
        if (!dragging.current && Date.now() < ignoreMovesUntil.current) return;
        if (quietTimer.current !== null) clearTimeout(quietTimer.current);
        quietTimer.current = setTimeout(() => {
          quietTimer.current = null;
          dragging.current = false;
          snap(autoHideNow.current).catch(ignore);
        }, MOVE_QUIET_MS);
      })
      .catch((error: unknown) => {
        logFailure('WidgetApp', '监听窗口移动失败:')(error);
        return null;
      });
    return () => {
      void stop.then((unlisten) => unlisten?.());
    };
  }, [autoHide, cancelHide, snap]);

  useEffect(() => {
    fixWindowSize(size.width, size.height)
      .catch(logFailure('WidgetApp', '调整窗口大小失败:'))
      .then(() => snap(hidden.current))
      .catch(logFailure('WidgetApp', '停靠窗口失败:'));
  }, [size.width, size.height, autoHide, snap]);

  useEffect(() => {
    if (!autoHide && hidden.current) reveal();
  }, [autoHide, reveal]);

  useEffect(
    () => () => {
      cancelHide();
      if (quietTimer.current !== null) clearTimeout(quietTimer.current);
    },
    [cancelHide],
  );

  return { reveal, scheduleHide, press };
}
