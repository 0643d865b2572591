import { useCallback, useMemo, useRef, useState } from 'react';
import { selectStationHistory } from '../data/history';
import type { Landing } from '../data/landing';
import { nowSeconds, type AppData, type BalanceHistoryPoint, type SnapshotMap } from '../data/types';
import { useDetailPreparation } from './useDetailPreparation';

export type ActivePanel = 'overview' | 'settings' | 'reviews';
export type CurrentView = 'overview' | 'detail' | 'settings' | 'reviews';

const noHistory: BalanceHistoryPoint[] = [];

export function useViewState(data: AppData, snapshots: SnapshotMap) {
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [activePanel, setActivePanel] = useState<ActivePanel>('overview');
  const [landing, setLanding] = useState<Landing | null>(null);

  const selectedStation = useMemo(
    () => (selectedId === null ? null : (data.stations.find((s) => s.id === selectedId) ?? null)),
    [data.stations, selectedId],
  );
  // The selected station's place in the list, kept for the way back: once deleted, its place is all there is.
  const selected = useRef({ id: selectedId, index: 0 });
  if (selectedStation) selected.current = { id: selectedStation.id, index: data.stations.indexOf(selectedStation) };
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

  // Back from a station's detail, or after its delete: the focus goes to its card, or to the card in its place.
  const resetSelection = useCallback(() => {
    setSelectedId(null);
    setLanding({ on: 'card', ...selected.current });
  }, []);
  // After an import the first card takes the focus.
  const closeOverlays = useCallback(() => {
    setSelectedId(null);
    setActivePanel('overview');
    setLanding({ on: 'card', id: null, index: 0 });
  }, []);
  const openStation = useCallback((id: string) => {
    setSelectedId(id);
    setActivePanel('overview');
    setLanding({ on: 'heading' });
  }, []);
  // The review view takes the focus itself and gives it back to its button.
  const openStationReviews = useCallback((id: string) => {
    setSelectedId(id);
    setActivePanel('reviews');
    setLanding(null);
  }, []);
  const backFromReviews = useCallback(() => {
    setActivePanel('overview');
    setLanding(null);
  }, []);
  // Closing the settings, by their button or by Escape, leaves the focus on that button.
  const panel = useRef(activePanel);
  panel.current = activePanel;
  const toggleSettings = useCallback(() => {
    const closing = panel.current === 'settings';
    setSelectedId(null);
    setActivePanel(closing ? 'overview' : 'settings');
    setLanding(closing ? { on: 'settings' } : null);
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
    landing,
    resetSelection,
    closeOverlays,
    openStation,
    openStationReviews,
    backFromReviews,
    toggleSettings,
  };
}

export type ViewState = ReturnType<typeof useViewState>;
