import { useCallback, useEffect, useRef } from 'react';
import type { EventName, EventPayload } from './bridge';
import { stopAll, subscribe } from './subscribe';

/** The program events a page follows while it shows the data, each handed its payload and the page's load. */
export type AppDataEvents = { readonly [K in EventName]?: (payload: EventPayload<K>, load: () => void) => void };

// Subscribes the page's handler of one event, when it has one.
function follow<K extends EventName>(owner: string, events: AppDataEvents, event: K, load: () => void) {
  const handle = events[event];
  return handle ? subscribe(owner, event, ({ payload }) => handle(payload, load)) : undefined;
}

export interface AppDataLoad<A> {
  /** The page's name in the console. */
  owner: string;
  /** One load's calls (get_app_data, and what the page reads beside it); what it must know of the moment the
   * load started goes into its answer. */
  request: () => Promise<A>;
  /** Takes an answer in; never called once the page is gone. */
  land: (answer: A) => void;
  fail: (error: unknown) => void;
  /** The next try after a refused load, when the page does not wait for the next event instead. */
  retryMs?: number;
  /** False when the page already holds a load from before its first render. */
  loadAtMount: boolean;
  /** Stable for the page's life: a new object subscribes anew and loads again. */
  events: AppDataEvents;
}

/**
 * The program's data for a page: loaded at mount and on the page's events, one load at a time, since each answer
 * carries the whole data with its history. A refresh round sends an event per station, and the events that come
 * while a load runs ask for one more load after it, which sees them all.
 */
export function useAppDataLoad<A>({ owner, request, land, fail, retryMs, loadAtMount, events }: AppDataLoad<A>) {
  const mounted = useRef(false);
  const loading = useRef(false);
  const loadAgain = useRef(false);
  const retryTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const load = useCallback(
    function run() {
      if (loading.current) {
        loadAgain.current = true;
        return;
      }
      loading.current = true;
      request()
        .then(
          (answer) => {
            if (mounted.current) land(answer);
          },
          (error: unknown) => {
            fail(error);
            if (retryMs === undefined || !mounted.current) return;
            clearTimeout(retryTimer.current);
            retryTimer.current = setTimeout(run, retryMs);
          },
        )
        .finally(() => {
          loading.current = false;
          if (loadAgain.current && mounted.current) {
            loadAgain.current = false;
            run();
          }
        });
    },
    [request, land, fail, retryMs],
  );

  useEffect(() => {
    mounted.current = true;
    if (loadAtMount) load();
    const registrations = (Object.keys(events) as EventName[]).flatMap(
      (event) => follow(owner, events, event, load) ?? [],
    );
    return () => {
      mounted.current = false;
      clearTimeout(retryTimer.current);
      stopAll(registrations);
    };
  }, [owner, load, loadAtMount, events]);
}
