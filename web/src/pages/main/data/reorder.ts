import type { Station } from './types';

/**
 * The station list with the dragged station taken out and put in at the target's former position (just after
 * the target when moving towards the end, just before it when moving towards the start); null when nothing moves.
 */
export function reorderedStations(stations: readonly Station[], draggedId: string, targetId: string): Station[] | null {
  if (draggedId === targetId) return null;
  const from = stations.findIndex((s) => s.id === draggedId);
  const to = stations.findIndex((s) => s.id === targetId);
  if (from < 0 || to < 0 || from === to) return null;
  const next = stations.slice();
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

export interface MoveKey {
  key: string;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

const steps: Record<string, -1 | 1> = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 };

/** Alt with an arrow moves a card: up and left one place earlier, down and right one place later; else null. */
export function moveStep(event: MoveKey): -1 | 1 | null {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null;
  return steps[event.key] ?? null;
}

/**
 * The card a keyboard move drops the station on: its neighbour among the cards shown (a search hides the others),
 * so the move is the drop of a drag onto that neighbour; null at either end.
 */
export function moveTarget(shownIds: readonly string[], id: string, step: -1 | 1): string | null {
  const at = shownIds.indexOf(id);
  if (at < 0) return null;
  return shownIds[at + step] ?? null;
}
