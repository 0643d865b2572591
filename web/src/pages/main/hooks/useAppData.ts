import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { invoke } from '../../../lib/bridge';
import { useAppDataLoad, type AppDataEvents } from '../../../lib/useAppDataLoad';
import { appendHistoryPoints } from '../data/history';
import { keepUnchanged } from '../data/unchanged-parts';
import {
  initialAppData,
  nowSeconds,
  snapshotMap,
  type AppData,
  type AppSettings,
  type BalanceHistoryPoint,
  type PersistenceNotice,
} from '../data/types';

const retryDelayMs = 400;
// A refresh round sends one history point per station, each costing a pass over the whole history (600,000 points
// with 200 stations): the points that arrive this close together are added in one pass.
export const historyBatchMs = 250;

// A load's answers, with the ticket the load took as it started.
interface LoadAnswer {
  ticket: number;
  answer: AppData;
  notice: PersistenceNotice | null;
}

export type DataUpdate = AppData | ((previous: AppData) => AppData);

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

  const request = useCallback((): Promise<LoadAnswer> => {
    const ticket = ++tickets.current.issued;
    return Promise.all([invoke('get_app_data'), invoke('get_persistence_notice')]).then(([answer, notice]) => ({
      ticket,
      answer,
      notice,
    }));
  }, []);
  const land = useCallback(
    ({ ticket, answer, notice }: LoadAnswer) => {
      if (ticket < tickets.current.applied) return;
      tickets.current.applied = ticket;
      landWhole(answer);
      setPersistenceNotice(notice ?? null);
      setInitialLoaded(true);
    },
    [landWhole],
  );
  const fail = useCallback(
    (error: unknown) => console.error('[useAppData] get_app_data failed, will retry:', error),
    [],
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

  const events = useMemo(
    // The map's own type on the literal, so a misspelt event name is refused.
    (): AppDataEvents => ({
      'snapshot-updated': (payload) =>
        setState((previous) => ({
          ...previous,
          snapshots: [...previous.snapshots.filter((s) => s.stationId !== payload.stationId), payload],
        })),
      'balance-history-updated': (payload) => {
        newPoints.current.push(payload);
        pointsTimer.current ??= setTimeout(addNewPoints, historyBatchMs);
      },
      'stations-changed': (_, load) => {
        if (Date.now() >= quietUntil.current) load();
      },
      'settings-updated': (_, load) => load(),
    }),
    [addNewPoints],
  );
  useAppDataLoad({ owner: 'useAppData', request, land, fail, retryMs: retryDelayMs, loadAtMount: true, events });
  useEffect(
    () => () => {
      clearTimeout(pointsTimer.current);
      pointsTimer.current = undefined;
    },
    [],
  );

  const suppressStationsChangedRefresh = useCallback((ms = 800) => {
    quietUntil.current = Date.now() + ms;
  }, []);

  const snapshots = useMemo(() => snapshotMap(data.snapshots), [data.snapshots]);

  return { data, setData, holdSettings, snapshots, persistenceNotice, initialLoaded, suppressStationsChangedRefresh };
}

export type AppDataState = ReturnType<typeof useAppData>;
