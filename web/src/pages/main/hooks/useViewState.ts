import { useCallback, useMemo, useState } from 'react';
import { selectStationHistory } from '../data/history';
import { nowSeconds, type AppData, type BalanceHistoryPoint, type SnapshotMap } from '../data/types';
import { useDetailPreparation } from './useDetailPreparation';

export type ActivePanel = 'overview' | 'settings' | 'reviews';
export type CurrentView = 'overview' | 'detail' | 'settings' | 'reviews';

const noHistory: BalanceHistoryPoint[] = [];

export function useViewState(data: AppData, snapshots: SnapshotMap) {
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [activePanel, setActivePanel] = useState<ActivePanel>('overview');

  const selectedStation = useMemo(
    () => (selectedId === null ? null : (data.stations.find((s) => s.id === selectedId) ?? null)),
    [data.stations, selectedId],
  );
  const selectedSnapshot = selectedStation ? snapshots.get(selectedStation.id) : undefined;
  useDetailPreparation(data, snapshots, selectedStation !== null);
  const statsRangeHours = data.settings.statsRangeHours;
  const selectedBalanceHistory = useMemo(
    () =>
      selectedStation
        ? selectStationHistory(data.balanceHistory, selectedStation.id, statsRangeHours, nowSeconds())
        : noHistory,
    [data.balanceHistory, selectedStation, statsRangeHours],
  );

  const showSettings = activePanel === 'settings';
  const showReviews = activePanel === 'reviews';
  const currentView: CurrentView = showSettings
    ? 'settings'
    : showReviews
      ? 'reviews'
      : selectedStation
        ? 'detail'
        : 'overview';
  const contentKey = `${currentView}-${selectedId ?? 'overview'}`;
  const contentAnimationClass = currentView === 'detail' ? 'animate-page-in-right' : 'animate-page-in-left';
  const title = showSettings
    ? '偏好设置'
    : showReviews
      ? '站点评价'
      : selectedStation
        ? selectedStation.name
        : 'Quorvella';

  const resetSelection = useCallback(() => setSelectedId(null), []);
  const closeOverlays = useCallback(() => {
    setSelectedId(null);
    setActivePanel('overview');
  }, []);
  const openStation = useCallback((id: string) => {
    setSelectedId(id);
    setActivePanel('overview');
  }, []);
  const openStationReviews = useCallback((id: string) => {
    setSelectedId(id);
    setActivePanel('reviews');
  }, []);
  const backFromReviews = useCallback(() => setActivePanel('overview'), []);
  const toggleSettings = useCallback(() => {
    setSelectedId(null);
    setActivePanel((panel) => (panel === 'settings' ? 'overview' : 'settings'));
  }, []);

  return {
    selectedStation,
    selectedSnapshot,
    selectedBalanceHistory,
    showSettings,
    currentView,
    contentKey,
    contentAnimationClass,
    title,
    resetSelection,
    closeOverlays,
    openStation,
    openStationReviews,
    backFromReviews,
    toggleSettings,
  };
}

export type ViewState = ReturnType<typeof useViewState>;
