import { useEffect, useRef } from 'react';
import { indexHistory } from '../data/history';
import { nowSeconds, type AppData, type SnapshotMap } from '../data/types';
import { warmUpStationDetail } from '../views/station-detail-warm-up';

// A refresh round brings its points one after another, each in a new history list: the list is indexed once it has
// stayed the same this long, not once per point.
export const quietMs = 1000;

/**
 * Prepares the opening of a station's detail while the page has nothing else to do: once the data has stayed the
 * same for `quietMs` and the page is idle, the history is grouped by station, and the first time also a hidden
 * detail is drawn once (see `warmUpStationDetail`). Nothing is done while a detail is open, nor where the engine has
 * no idle callbacks.
 */
export function useDetailPreparation(data: AppData, snapshots: SnapshotMap, detailOpen: boolean): void {
  const warmedUp = useRef(false);
  useEffect(() => {
    if (detailOpen || data.stations.length === 0 || typeof requestIdleCallback !== 'function') return;
    let idle: number | undefined;
    const whenIdle = (run: () => void) => (idle = requestIdleCallback(run));
    const timer = setTimeout(
      () =>
        whenIdle(() => {
          indexHistory(data.balanceHistory);
          if (warmedUp.current) return;
          // A task of its own: the two together would keep the page from answering input for longer.
          whenIdle(() => {
            warmedUp.current = true;
            warmUpStationDetail(data, snapshots, nowSeconds());
          });
        }),
      quietMs,
    );
    return () => {
      clearTimeout(timer);
      if (idle !== undefined) cancelIdleCallback(idle);
    };
  }, [data, snapshots, detailOpen]);
}
