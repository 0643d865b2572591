import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { invoke, listen, type BridgeEvent, type UnlistenFn } from '../../../lib/bridge';
import { appendHistoryPoints } from '../data/history';
import { keepUnchanged } from '../data/unchanged-parts';
import {
  initialAppData,
  nowSeconds,
  snapshotMap,
  type AppData,
  type AppSettings,
  type BalanceHistoryPoint,
  type BalanceSnapshot,
  type PersistenceNotice,
} from '../data/types';

const retryDelayMs = 400;
// A refresh round sends one history point per station, each costing a pass over the whole history (600,000 points
// with 200 stations): the points that arrive this close together are added in one pass.
export const historyBatchMs = 250;

export type DataUpdate = AppData | ((previous: AppData) => AppData);

/** Listens to a program event; a refused registration is written to the console and stops nothing. */
export function subscribe<T>(
  owner: string,
  event: string,
  handler: (event: BridgeEvent<T>) => void,
): Promise<UnlistenFn> {
  return listen<T>(event, handler).catch((error: unknown) => {
    console.error(`[${owner}] listen ${event} failed:`, error);
    return () => {};
  });
}

/** Stops every subscription as soon as its registration has completed. */
export function stopAll(registrations: Promise<UnlistenFn>[]): void {
  for (const registration of registrations) void registration.then((stop) => stop());
}

export function useAppData() {
  const [data, setState] = useState<AppData>(initialAppData);
  const [persistenceNotice, setPersistenceNotice] = useState<PersistenceNotice | null>(null);
  const [initialLoaded, setInitialLoaded] = useState(false);
  const quietUntil = useRef(0);
  // Every load and every whole answer takes a ticket from this counter; an answer only lands when no later
  // ticket has landed before it, so a slow load can't put back data older than a command's answer.
  const tickets = useRef({ issued: 0, applied: 0 });
  // While settings typed by the user are still on their way to the program, every whole answer keeps them: an
  // answer or a reload that predates the newest save must not put an older value under the user's hands.
  const heldSettings = useRef<AppSettings | null>(null);
  const keepHeld = useCallback((answer: AppData): AppData => {
    const held = heldSettings.current;
    return held ? { ...answer, settings: held } : answer;
  }, []);
  const holdSettings = useCallback((settings: AppSettings | null) => {
    heldSettings.current = settings;
  }, []);

  // History points not added yet. A whole answer that lands before they are carries them already (the program sends
  // a point once it is in its data, and answers after it), so it drops them.
  const newPoints = useRef<BalanceHistoryPoint[]>([]);
  const pointsTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const landWhole = useCallback(
    (answer: AppData) => {
      newPoints.current = [];
      setState((previous) => keepUnchanged(previous, keepHeld(answer)));
    },
    [keepHeld],
  );

  const setData = useCallback(
    (update: DataUpdate) => {
      if (typeof update === 'function') {
        setState(update);
        return;
      }
      const t = tickets.current;
      t.applied = ++t.issued;
      landWhole(update);
    },
    [landWhole],
  );

  const mounted = useRef(false);
  const retryTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // One load at a time, since each answer carries the whole data with its history: a refresh round sends
  // "stations-changed" once per station, and the events that come while a load runs ask for one more load after
  // it, which sees them all.
  const loading = useRef(false);
  const loadAgain = useRef(false);

  const load = useCallback(
    function run() {
      if (loading.current) {
        loadAgain.current = true;
        return;
      }
      loading.current = true;
      const ticket = ++tickets.current.issued;
      Promise.all([invoke('get_app_data'), invoke('get_persistence_notice')])
        .then(
          ([answer, notice]) => {
            if (!mounted.current || ticket < tickets.current.applied) return;
            tickets.current.applied = ticket;
            landWhole(answer);
            setPersistenceNotice(notice ?? null);
            setInitialLoaded(true);
          },
          (error: unknown) => {
            console.error('[useAppData] get_app_data failed, will retry:', error);
            if (!mounted.current) return;
            clearTimeout(retryTimer.current);
            retryTimer.current = setTimeout(run, retryDelayMs);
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
    [landWhole],
  );

  const addNewPoints = useCallback(() => {
    pointsTimer.current = undefined;
    const points = newPoints.current;
    newPoints.current = [];
    if (points.length === 0) return;
    setState((previous) => ({
      ...previous,
      balanceHistory: appendHistoryPoints(previous.balanceHistory, points, nowSeconds()),
    }));
  }, []);

  useEffect(() => {
    mounted.current = true;
    load();
    const registrations = [
      subscribe<BalanceSnapshot>('useAppData', 'snapshot-updated', ({ payload }) =>
        setState((previous) => ({
          ...previous,
          snapshots: [...previous.snapshots.filter((s) => s.stationId !== payload.stationId), payload],
        })),
      ),
      subscribe<BalanceHistoryPoint>('useAppData', 'balance-history-updated', ({ payload }) => {
        newPoints.current.push(payload);
        pointsTimer.current ??= setTimeout(addNewPoints, historyBatchMs);
      }),
      subscribe('useAppData', 'stations-changed', () => {
        if (Date.now() >= quietUntil.current) load();
      }),
      subscribe('useAppData', 'settings-updated', () => load()),
    ];
    return () => {
      mounted.current = false;
      clearTimeout(retryTimer.current);
      clearTimeout(pointsTimer.current);
      pointsTimer.current = undefined;
      stopAll(registrations);
    };
  }, [load, addNewPoints]);

  const suppressStationsChangedRefresh = useCallback((ms = 800) => {
    quietUntil.current = Date.now() + ms;
  }, []);

  const snapshots = useMemo(() => snapshotMap(data.snapshots), [data.snapshots]);

  return { data, setData, holdSettings, snapshots, persistenceNotice, initialLoaded, suppressStationsChangedRefresh };
}

export type AppDataState = ReturnType<typeof useAppData>;
