// Rules of the overview's drag to reorder.

export const dragThreshold = 8;
export const longPressMs = 250;
export const dropGuardMs = 120;

export interface Press {
  stationId: string;
  pointerId: number;
  pointerType: string;
  width: number;
  height: number;
  startX: number;
  startY: number;
  longPressTimer?: ReturnType<typeof setTimeout>;
  longPressArmed: boolean;
}

export type PressMove = 'wait' | 'scroll' | 'drag';

/** What a pointer move means for a press without a drag: |dx| + |dy| against the threshold. */
export function pressMove(press: Press, x: number, y: number): PressMove {
  const moved = Math.abs(x - press.startX) + Math.abs(y - press.startY) >= dragThreshold;
  if (!moved) return 'wait';
  if (press.pointerType === 'touch') return press.longPressArmed ? 'wait' : 'scroll';
  return 'drag';
}

const controlTags = new Set(['BUTTON', 'INPUT', 'TEXTAREA', 'SELECT', 'LABEL', 'A']);

/** A press on a card's own control never starts a drag. */
export function onControl(target: EventTarget | null): boolean {
  for (let node = target instanceof Element ? target : null; node; node = node.parentElement) {
    if (controlTags.has(node.tagName)) return true;
  }
  return false;
}

/** The station id of the topmost card at a point; the preview lets the pointer through. */
export function cardIdAt(x: number, y: number): string | null {
  if (typeof document.elementsFromPoint !== 'function') return null;
  for (const element of document.elementsFromPoint(x, y)) {
    const card = element.closest('[data-station-id]');
    if (card) return card.getAttribute('data-station-id') || null;
  }
  return null;
}

/** Whether a station matches the trimmed, lower-cased keyword by name, address, user name or kind label. */
export function matchesKeyword(fields: string[], keyword: string): boolean {
  return keyword === '' || fields.some((field) => field.toLowerCase().includes(keyword));
}
