import { logFailure } from '../state/log-failure';
import { useReviews } from '../state/reviews';
import { useSettingsState } from '../state/data';
import { useFormControls } from '../state/form';
import { useStationControls, useStations } from '../state/stations';
import { useViewControls, type ShownView } from '../state/view';
import { Overview } from '../views/Overview';
import { SettingsView } from '../views/SettingsView';
import { StationDetailView } from '../views/StationDetailView';
import { StationReviewView } from '../views/StationReviewView';

function OverviewPanel({ view }: { view: ShownView }) {
  const { stations, snapshots, totals, loading, initialLoaded } = useStations();
  const { reorderStations, refreshOne } = useStationControls();
  const { addStation } = useFormControls();
  const { openStation } = useViewControls();
  return (
    <Overview
      stations={stations}
      snapshots={snapshots}
      totals={totals}
      loading={loading}
      initialLoaded={initialLoaded}
      onAdd={addStation}
      onOpen={openStation}
      onReorder={reorderStations}
      onRefresh={(id) => {
        refreshOne(id).catch(logFailure('refresh_station'));
      }}
      landing={view.landing?.on === 'card' ? view.landing : null}
    />
  );
}

function DetailPanel({ view }: { view: ShownView }) {
  const { settings } = useSettingsState();
  const { openingConsoleId } = useStations();
  const { hasSubmitted } = useReviews();
  const { refreshOne, openStationConsole, removeStation } = useStationControls();
  const { editStation } = useFormControls();
  const { resetSelection, openStationReviews } = useViewControls();
  const station = view.selectedStation;
  if (!station) return null;
  const id = station.id;
  return (
    <StationDetailView
      station={station}
      snapshot={view.selectedSnapshot}
      balanceHistory={view.selectedBalanceHistory}
      trendHours={settings.statsRangeHours}
      hasSubmittedReview={hasSubmitted}
      openingConsole={openingConsoleId === id}
      onBack={resetSelection}
      onRefresh={() => {
        refreshOne(id).catch(logFailure('refresh_station'));
      }}
      onOpenConsole={() => {
        openStationConsole(id).catch(logFailure('open_station_console'));
      }}
      onEdit={() => editStation(station)}
      onDelete={() => {
        removeStation(id).catch(logFailure('delete_station'));
      }}
      onOpenReview={() => openStationReviews(id)}
    />
  );
}

function SettingsPanel() {
  return <SettingsView onBack={useViewControls().toggleSettings} />;
}

/** Mounts the one view of the moment: settings, reviews, a station's detail, or the overview. */
export function MainPanel({ view }: { view: ShownView }) {
  switch (view.currentView) {
    case 'settings':
      return <SettingsPanel />;
    case 'reviews':
      return <StationReviewView />;
    case 'detail':
      return <DetailPanel view={view} />;
    case 'overview':
      return <OverviewPanel view={view} />;
  }
}
