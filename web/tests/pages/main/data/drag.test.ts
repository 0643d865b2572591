import { describe, expect, it } from 'vitest';
import {
  dragStep,
  idle,
  type Drag,
  type DragAction,
  type DragEvent,
  type DragState,
  type Press,
} from '../../../../src/pages/main/data/drag';

const press = (stationId: string, pointerType: string, pointerId = 1, longPressArmed = false): Press => ({
  stationId,
  pointerId,
  pointerType,
  width: 160,
  height: 190,
  startX: 100,
  startY: 100,
  longPressArmed,
});
const drag = (fields: Partial<Drag> = {}): Drag => ({
  stationId: 'A',
  targetId: null,
  width: 160,
  x: 130,
  y: 100,
  ...fields,
});

const mousePress = press('A', 'mouse');
const touchPress = press('A', 'touch');
const armed = press('A', 'touch', 1, true);
const pressed = (p: Press): DragState => ({ press: p, drag: null });
const mouseDrag = (fields: Partial<Drag> = {}): DragState => ({ press: null, drag: drag(fields) });
const touchDrag: DragState = { press: armed, drag: drag({ x: 100, y: 100 }) };

// A lookup of the card under the pointer; without a card given the step must not look at all.
const at = (card?: string | null) => () => {
  if (card === undefined) throw new Error('the card under the pointer was looked up');
  return card;
};
const move = (x: number, y: number, card?: string | null, pointerId = 1): DragEvent => ({
  type: 'move',
  pointerId,
  x,
  y,
  cardAt: at(card),
});
const up = (card?: string | null, pointerId = 1): DragEvent => ({ type: 'up', pointerId, cardAt: at(card) });

const stop: DragAction = { kind: 'stopLongPress' };
const start: DragAction = { kind: 'startLongPress' };
const guard: DragAction = { kind: 'guardClicks' };
const release: DragAction = { kind: 'releaseClicks' };
const reorder = (draggedId: string, targetId: string): DragAction => ({ kind: 'reorder', draggedId, targetId });

describe('drag transitions', () => {
  const cases: [string, DragState, DragEvent, DragState, DragAction[]][] = [
    // Press.
    ['idle, mouse press', idle, { type: 'press', press: mousePress }, pressed(mousePress), []],
    [
      'idle, touch press starts the long press',
      idle,
      { type: 'press', press: touchPress },
      pressed(touchPress),
      [start],
    ],
    [
      'a press on another card replaces the press and its timer',
      pressed(touchPress),
      { type: 'press', press: press('B', 'mouse') },
      pressed(press('B', 'mouse')),
      [stop],
    ],
    [
      "a second finger's press during a drag leaves the drag running",
      mouseDrag(),
      { type: 'press', press: press('B', 'touch', 2) },
      { press: press('B', 'touch', 2), drag: drag() },
      [start],
    ],
    // Moves of a press.
    ['mouse press moved 7 px waits', pressed(mousePress), move(107, 100), pressed(mousePress), []],
    [
      'mouse press moved 4 + 4 px starts the drag at the pointer',
      pressed(mousePress),
      move(104, 104),
      mouseDrag({ x: 104, y: 104 }),
      [guard, stop],
    ],
    ['touch press moved 7 px waits', pressed(touchPress), move(103, 104), pressed(touchPress), []],
    ['touch press moved 8 px lets the list scroll', pressed(touchPress), move(104, 104), idle, [stop]],
    ['another pointer moving is ignored', pressed(mousePress), move(150, 150, undefined, 2), pressed(mousePress), []],
    ['a move without press or drag changes nothing', idle, move(150, 150), idle, []],
    // Long press.
    [
      'long press arms a touch press and drags from the press point',
      pressed(touchPress),
      { type: 'longPress' },
      touchDrag,
      [guard, { kind: 'capturePointer' }],
    ],
    [
      'long press during a running drag keeps that drag',
      { press: press('B', 'touch', 2), drag: drag() },
      { type: 'longPress' },
      { press: press('B', 'touch', 2, true), drag: drag() },
      [guard, { kind: 'capturePointer' }],
    ],
    ['long press of an armed press changes nothing', touchDrag, { type: 'longPress' }, touchDrag, []],
    [
      'long press of a mouse press changes nothing',
      pressed(mousePress),
      { type: 'longPress' },
      pressed(mousePress),
      [],
    ],
    ['long press without a press changes nothing', idle, { type: 'longPress' }, idle, []],
    // Moves of a drag.
    [
      'drag move follows the pointer and finds the drop target',
      mouseDrag(),
      move(140, 104, 'C'),
      mouseDrag({ x: 140, y: 104, targetId: 'C' }),
      [{ kind: 'cancelDefault' }],
    ],
    [
      'drag move off every card drops the target',
      mouseDrag({ targetId: 'C' }),
      move(300, 300, null),
      mouseDrag({ x: 300, y: 300 }),
      [{ kind: 'cancelDefault' }],
    ],
    [
      'a mouse drag, having dropped its press, follows any pointer',
      mouseDrag(),
      move(140, 104, 'C', 7),
      mouseDrag({ x: 140, y: 104, targetId: 'C' }),
      [{ kind: 'cancelDefault' }],
    ],
    ['a touch drag ignores another finger', touchDrag, move(140, 104, undefined, 2), touchDrag, []],
    // Release.
    ['mouse press released: the click opens', pressed(mousePress), up(), idle, [stop]],
    ['touch press released: the tap opens', pressed(touchPress), up(), idle, [stop]],
    ['release of another pointer is ignored', pressed(touchPress), up(undefined, 2), pressed(touchPress), []],
    [
      'drop on the last card found, not the one under the pointer now',
      mouseDrag({ targetId: 'C' }),
      up(),
      idle,
      [stop, reorder('A', 'C')],
    ],
    [
      'drop with no card found yet takes the one under the pointer',
      mouseDrag(),
      up('B'),
      idle,
      [stop, reorder('A', 'B')],
    ],
    ['touch drop', { ...touchDrag, drag: drag({ targetId: 'B' }) }, up(), idle, [stop, reorder('A', 'B')]],
    ['release over no card ends without change', mouseDrag(), up(null), idle, [stop, release]],
    ['release over the dragged card ends without change', mouseDrag({ targetId: 'A' }), up(), idle, [stop, release]],
    // Cancel.
    ['pointer cancel ends a drag', touchDrag, { type: 'cancel', pointerId: 1 }, idle, [stop, release]],
    ['pointer cancel ends a press', pressed(touchPress), { type: 'cancel', pointerId: 1 }, idle, [stop, release]],
    ['cancel of another pointer is ignored', touchDrag, { type: 'cancel', pointerId: 2 }, touchDrag, []],
    [
      'the cancel button ends the drag',
      mouseDrag({ targetId: 'C' }),
      { type: 'cancel', pointerId: null },
      idle,
      [stop, release],
    ],
    ['the cancel button ends a touch drag too', touchDrag, { type: 'cancel', pointerId: null }, idle, [stop, release]],
  ];

  it.each(cases)('%s', (_, state, event, next, actions) => {
    const before = structuredClone(state);
    expect(dragStep(state, event)).toEqual({ state: next, actions });
    expect(state).toEqual(before);
  });
});
