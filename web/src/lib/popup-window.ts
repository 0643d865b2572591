import { useEffect, type RefObject } from 'react';
import { bridgeErrorMessage, currentWindow } from './bridge';

export interface PopupBounds {
  width: number;
  minHeight: number;
  maxHeight: number;
}

/** The window height that shows the whole card, with room for its shadow, within the pop-up's bounds. */
export function popupWindowHeight(
  card: Pick<HTMLElement, 'scrollHeight' | 'offsetHeight'>,
  bounds: PopupBounds,
): number {
  const content = Math.max(card.scrollHeight, card.offsetHeight);
  return Math.max(bounds.minHeight, Math.min(bounds.maxHeight, Math.ceil(content + 16)));
}

/** Fixes the window to one size, so the user can't resize it. */
export async function fixWindowSize(width: number, height: number): Promise<void> {
  const size = { width, height };
  // Bounds first, so the shell never clamps the new size to the old bounds.
  await currentWindow.setMinSize(size);
  await currentWindow.setMaxSize(size);
  await currentWindow.setSize(size);
}

/**
 * Fits the pop-up window to its card now and whenever the card changes size, one fit per animation frame (a
 * hidden window runs no frames, so it fits when first shown). Call it again when the shown data changes. Returns
 * the function that stops observing.
 */
export function fitPopupWindow(card: HTMLElement, bounds: PopupBounds, component: string): () => void {
  let frame: number | null = null;
  const cancelFrame = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
  };
  const schedule = () => {
    cancelFrame();
    frame = requestAnimationFrame(() => {
      frame = null;
      fixWindowSize(bounds.width, popupWindowHeight(card, bounds)).catch((error: unknown) => {
        console.error(`[${component}]`, '调整窗口大小失败:', bridgeErrorMessage(error));
      });
    });
  };
  const observer = new ResizeObserver(schedule);
  observer.observe(card);
  schedule();
  return () => {
    observer.disconnect();
    cancelFrame();
  };
}

/** Whether a press landed on or inside a button, which a drag surface leaves to the button. */
export function isInsideButton(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('button') !== null;
}

/** Mouse-down handler of a pop-up's drag strip: the primary button outside any button drags the window. */
export function startPopupDrag(event: { button: number; target: EventTarget | null }): void {
  if (event.button !== 0) return;
  if (isInsideButton(event.target)) return;
  currentWindow.startDragging().catch(() => {
    // Without a window manager the shell cannot move the window; the pop-up just stays where it is.
  });
}

/** Fits the pop-up window to its card while the component is mounted, and again whenever `data` changes. */
export function usePopupFit(
  cardRef: RefObject<HTMLElement | null>,
  bounds: PopupBounds,
  component: string,
  data: readonly unknown[],
): void {
  useEffect(() => {
    const card = cardRef.current;
    return card ? fitPopupWindow(card, bounds, component) : undefined;
    // `data` is spread so that each shown value counts on its own.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [cardRef, bounds, component, ...data]);
}

/**
 * Puts the focus on a pop-up's default button each time its window is shown, and when what it shows changes
 * (`shown`) while it is up: the keyboard then works the pop-up from its first key.
 */
export function useFocusWhenShown(target: RefObject<HTMLElement | null>, shown: unknown) {
  useEffect(() => {
    const focus = () => {
      if (document.visibilityState === 'visible') target.current?.focus();
    };
    focus();
    document.addEventListener('visibilitychange', focus);
    return () => document.removeEventListener('visibilitychange', focus);
  }, [target, shown]);
}
