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
