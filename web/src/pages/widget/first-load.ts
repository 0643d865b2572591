import { invoke } from '../../lib/bridge';
import type { WidgetAppData } from './summary';

// The widget's first data load, started by the page's entry before React renders: the answer then travels while the
// first render and layout run, instead of being asked for only after them.
let started: Promise<WidgetAppData> | null = null;

export function startFirstLoad(): void {
  const load: Promise<WidgetAppData> = invoke('get_app_data');
  // Its handler is attached once the page has mounted; a refusal before that is not an unhandled one.
  load.catch(() => {});
  started = load;
}

/** The load the entry started, once; null after that or when none was started. */
export function takeFirstLoad(): Promise<WidgetAppData> | null {
  const load = started;
  started = null;
  return load;
}
