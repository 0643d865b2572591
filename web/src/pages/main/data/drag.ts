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

/** The card being dragged: what the preview and the drop target show. */
export interface Drag {
  stationId: string;
  targetId: string | null;
  width: number;
  x: number;
  y: number;
}

/**
 * A press and a drag are apart: a mouse drag has dropped its press, a touch drag keeps its armed press, and a
 * second finger's press during a drag replaces the press and leaves the drag running.
 */
export interface DragState {
  press: Press | null;
  drag: Drag | null;
}

export const idle: DragState = { press: null, drag: null };

export type DragEvent =
  | { type: 'press'; press: Press }
  | { type: 'longPress' }
  // `cardAt` looks up the station id of the card under the pointer, only when the step needs it.
  | { type: 'move'; pointerId: number; x: number; y: number; cardAt: () => string | null }
  | { type: 'up'; pointerId: number; cardAt: () => string | null }
  // A pointer cancel, or the dragged card's cancel button (no pointer).
  | { type: 'cancel'; pointerId: number | null };

export type DragAction =
  | { kind: 'startLongPress' }
  | { kind: 'stopLongPress' }
  | { kind: 'capturePointer' }
  | { kind: 'cancelDefault' }
  | { kind: 'guardClicks' }
  // Clears the click guard on the next turn of the event loop.
  | { kind: 'releaseClicks' }
  // Keeps clicks guarded until dropGuardMs after the reorder settles.
  | { kind: 'reorder'; draggedId: string; targetId: string };

export interface DragStep {
  state: DragState;
  actions: DragAction[];
}

const stay = (state: DragState): DragStep => ({ state, actions: [] });

function startDrag(state: DragState, press: Press, x: number, y: number): Drag {
  return state.drag ?? { stationId: press.stationId, targetId: null, width: press.width, x, y };
}

/** The next drag state for an event, and what the page does about it. */
export function dragStep(state: DragState, event: DragEvent): DragStep {
  const { press, drag } = state;
  if (event.type === 'press') {
    const actions: DragAction[] = press ? [{ kind: 'stopLongPress' }] : [];
    if (event.press.pointerType === 'touch') actions.push({ kind: 'startLongPress' });
    return { state: { press: event.press, drag }, actions };
  }
  if (event.type === 'longPress') {
    if (!press || press.pointerType !== 'touch' || press.longPressArmed) return stay(state);
    const armed = { ...press, longPressArmed: true };
    return {
      state: { press: armed, drag: startDrag(state, armed, armed.startX, armed.startY) },
      actions: [{ kind: 'guardClicks' }, { kind: 'capturePointer' }],
    };
  }
  // While a press exists, only its own pointer counts.
  if (event.pointerId !== null && press && event.pointerId !== press.pointerId) return stay(state);
  if (event.type === 'move') {
    if (drag) {
      return {
        state: { press, drag: { ...drag, x: event.x, y: event.y, targetId: event.cardAt() } },
        actions: [{ kind: 'cancelDefault' }],
      };
    }
    if (!press) return stay(state);
    const outcome = pressMove(press, event.x, event.y);
    if (outcome === 'wait') return stay(state);
    if (outcome === 'scroll') return { state: idle, actions: [{ kind: 'stopLongPress' }] };
    return {
      state: { press: null, drag: startDrag(state, press, event.x, event.y) },
      actions: [{ kind: 'guardClicks' }, { kind: 'stopLongPress' }],
    };
  }
  if (event.type === 'up') {
    if (!drag) return { state: idle, actions: [{ kind: 'stopLongPress' }] };
    const targetId = drag.targetId ?? event.cardAt();
    if (targetId !== null && targetId !== drag.stationId) {
      return {
        state: idle,
        actions: [{ kind: 'stopLongPress' }, { kind: 'reorder', draggedId: drag.stationId, targetId }],
      };
    }
  }
  // Every other end leaves the order as it was.
  return { state: idle, actions: [{ kind: 'stopLongPress' }, { kind: 'releaseClicks' }] };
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
