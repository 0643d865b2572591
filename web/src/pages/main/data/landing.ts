/**
 * Where the focus goes when the main page changes its view: the detail's heading, a card of the overview, or the
 * header's settings button after the settings close. A card is named by its station and by the place it had; a
 * station gone by then (deleted) leaves its place to the next card, the last card standing in when it was last.
 */
export type Landing = { on: 'heading' } | { on: 'card'; id: string | null; index: number } | { on: 'settings' };

/** The station whose card takes the focus, or null for the add tile: the list has no card left. */
export function landingCard(ids: readonly string[], id: string | null, index: number): string | null {
  if (id !== null && ids.includes(id)) return id;
  if (ids.length === 0) return null;
  return ids[Math.min(Math.max(index, 0), ids.length - 1)];
}
