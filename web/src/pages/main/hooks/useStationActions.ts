import { useCallback, useMemo, useRef, useState } from 'react';
import { invoke, messageDialog } from '../../../lib/bridge';
import { normalizeStationOrigin } from '../data/origin';
import { reorderedStations } from '../data/reorder';
import { computeTotals } from '../data/totals';
import { addTrustedConsoleOrigin, isTrustedConsoleOrigin } from '../data/trusted-origins';
import type { AppData, AppSettings, SnapshotMap } from '../data/types';
import type { DataUpdate } from './useAppData';

export interface StationActionsInput {
  data: AppData;
  setData: (update: DataUpdate) => void;
  holdSettings: (settings: AppSettings | null) => void;
  snapshots: SnapshotMap;
  onStationRemoved: () => void;
  suppressStationsChangedRefresh: (ms?: number) => void;
}

export const invalidConsoleAddress = '当前站点地址无效，无法打开控制台。';
export const trustButton = '信任并继续';

export function consoleQuestionTitle(name: string): string {
  return name.trim() === '' ? '控制台确认' : `${name} · 控制台确认`;
}

export function consoleQuestionMessage(origin: string): string {
  return (
    `即将打开外部控制台：${origin}\n\n` +
    'Quorvella 会把当前站点的登录态写入这个域名对应的网页会话中，以便你直接进入控制台。请确认该域名可信且由你本人维护。'
  );
}

export function useStationActions({
  data,
  setData,
  holdSettings,
  snapshots,
  onStationRemoved,
  suppressStationsChangedRefresh,
}: StationActionsInput) {
  const [loading, setLoading] = useState(false);
  const [openingConsoleId, setOpeningConsoleId] = useState<string | null>(null);
  const current = useRef(data);
  current.current = data;

  const totals = useMemo(() => computeTotals(data.stations, snapshots), [data.stations, snapshots]);

  const runRefresh = useCallback(
    async (refresh: () => Promise<AppData>) => {
      setLoading(true);
      try {
        setData(await refresh());
      } finally {
        setLoading(false);
      }
    },
    [setData],
  );
  const refreshAll = useCallback(() => runRefresh(() => invoke('refresh_all')), [runRefresh]);
  const refreshOne = useCallback((id: string) => runRefresh(() => invoke('refresh_station', { id })), [runRefresh]);

  const removeStation = useCallback(
    async (id: string) => {
      setData(await invoke('delete_station', { id }));
      onStationRemoved();
    },
    [setData, onStationRemoved],
  );

  // After a refused change the page shows what the program kept.
  const reload = useCallback(async () => setData(await invoke('get_app_data')), [setData]);

  // Saves go to the program one after another, in the order typed; until the newest has answered, the page keeps
  // showing the newest settings whatever older answers and reloads bring.
  const saveQueue = useRef<Promise<void>>(Promise.resolve());
  const pendingSaves = useRef(0);
  const saveSettings = useCallback(
    (settings: AppSettings) => {
      pendingSaves.current += 1;
      holdSettings(settings);
      setData((previous) => ({ ...previous, settings }));
      const save = saveQueue.current.then(async () => {
        let answer: AppData | null = null;
        try {
          answer = await invoke('save_settings', { settings });
        } catch (error) {
          console.error('[useStationActions] save_settings failed:', error);
        }
        const newest = --pendingSaves.current === 0;
        if (newest) holdSettings(null);
        if (answer) setData(answer);
        else if (newest) await reload();
      });
      saveQueue.current = save.catch(() => {});
      return save;
    },
    [setData, holdSettings, reload],
  );

  const reorderStations = useCallback(
    async (draggedId: string, targetId: string) => {
      const next = reorderedStations(current.current.stations, draggedId, targetId);
      if (!next) return;
      suppressStationsChangedRefresh(800);
      setData((previous) => ({ ...previous, stations: next }));
      try {
        setData(await invoke('reorder_stations', { stationIds: next.map((s) => s.id) }));
      } catch (error) {
        console.error('[useStationActions] reorder_stations failed:', error);
        await reload();
      }
    },
    [setData, reload, suppressStationsChangedRefresh],
  );

  const openStationConsole = useCallback(async (id: string) => {
    const station = current.current.stations.find((s) => s.id === id);
    const origin = station ? normalizeStationOrigin(station.baseUrl) : '';
    if (!station || origin === '') throw invalidConsoleAddress;
    if (!isTrustedConsoleOrigin(origin)) {
      const confirmed = await messageDialog(consoleQuestionMessage(origin), {
        title: consoleQuestionTitle(station.name),
        kind: 'warning',
        buttons: 'okCancel',
        okLabel: trustButton,
        cancelLabel: '取消',
      });
      if (!confirmed) return;
      addTrustedConsoleOrigin(origin);
    }
    setOpeningConsoleId(id);
    try {
      await invoke('open_station_console', { id });
    } finally {
      setOpeningConsoleId(null);
    }
  }, []);

  return {
    loading,
    openingConsoleId,
    totals,
    refreshAll,
    refreshOne,
    removeStation,
    openStationConsole,
    saveSettings,
    reorderStations,
  };
}

export type StationActions = ReturnType<typeof useStationActions>;
