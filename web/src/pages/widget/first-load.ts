import { invoke } from '../../lib/bridge';
import type { WidgetAppData } from './summary';

/** How the first data load ended: its answer, or the refusal. */
export type FirstLoad = { ok: true; data: WidgetAppData } | { ok: false; error: unknown };

// The widget's first data load, started by the page's entry before React renders. The entry renders once it has
// ended, so the first render already holds the stored figures: the page lays out and paints once, instead of an
// empty widget first and the figures in a second render.
let ended: FirstLoad | null = null;

/** Starts the first load; resolves (never rejects) once its answer or refusal is in. */
export function startFirstLoad(): Promise<void> {
  return invoke('get_app_data').then(
    (data) => {
      ended = { ok: true, data };
    },
    (error: unknown) => {
      ended = { ok: false, error };
    },
  );
}

/** The ended first load, once; null after that or when none was started or it has not ended. */
export function takeFirstLoad(): FirstLoad | null {
  const load = ended;
  ended = null;
  return load;
}
