import type { PanelProps } from '../hooks/useMainPage';
import { Overview } from '../views/Overview';
import { SettingsView } from '../views/SettingsView';
import { StationDetailView } from '../views/StationDetailView';
import { StationReviewView } from '../views/StationReviewView';

/** Mounts the one view of the moment: settings, reviews, a station's detail, or the overview. */
export function MainPanel(props: PanelProps) {
  if (props.showSettings)
    return (
      <SettingsView
        settings={props.settings}
        transparencyPercent={props.transparencyPercent}
        transparencyFill={props.transparencyFill}
        updateCurrentVersionText={props.updateCurrentVersionText}
        updateStatusText={props.updateStatusText}
        primaryUpdateLink={props.primaryUpdateLink}
        updateStatus={props.updateStatus}
        isLatestVersionIgnored={props.isLatestVersionIgnored}
        checkingUpdates={props.checkingUpdates}
        importingConfig={props.importingConfig}
        exportingConfig={props.exportingConfig}
        configTransferDialog={props.configTransferDialog}
        stationCount={props.stationCount}
        persistenceNotice={props.persistenceNotice}
        onChangeSettings={props.onChangeSettings}
        onOpenPrimaryUpdateLink={props.onOpenPrimaryUpdateLink}
        onOpenFallbackUpdateLink={props.onOpenFallbackUpdateLink}
        onRestoreUpdateReminder={props.onRestoreUpdateReminder}
        onCheckUpdate={props.onCheckUpdate}
        onImportConfig={props.onImportConfig}
        onExportConfig={props.onExportConfig}
        onExportConfigQr={props.onExportConfigQr}
        onConfigTransferDialogChange={props.onConfigTransferDialogChange}
        onConfigTransferDialogConfirm={props.onConfigTransferDialogConfirm}
        onConfigTransferDialogCancel={props.onConfigTransferDialogCancel}
      />
    );
  if (props.showReviews)
    return (
      <StationReviewView
        station={props.selectedStation}
        submitting={props.reviewSubmitting}
        submitError={props.reviewSubmitError}
        draft={props.reviewDraft}
        hasSubmitted={props.reviewHasSubmitted}
        localReview={props.reviewLocalRecord}
        onDraftChange={props.onReviewDraftChange}
        onSubmit={props.onSubmitReview}
        onBack={props.onBackFromReviews}
      />
    );
  const station = props.selectedStation;
  if (station) {
    const id = station.id;
    return (
      <StationDetailView
        station={station}
        snapshot={props.selectedSnapshot}
        balanceHistory={props.selectedBalanceHistory}
        trendHours={props.settings.statsRangeHours}
        hasSubmittedReview={props.reviewHasSubmitted}
        openingConsole={props.openingConsoleId === id}
        onBack={props.onBackToOverview}
        onRefresh={() => props.onRefreshStation(id)}
        onOpenConsole={() => props.onOpenConsole(id)}
        onEdit={() => props.onEditStation(station)}
        onDelete={() => props.onDeleteStation(id)}
        onOpenReview={() => props.onOpenStationReview(station)}
      />
    );
  }
  return (
    <Overview
      stations={props.stations}
      snapshots={props.snapshots}
      totals={props.totals}
      loading={props.loading}
      initialLoaded={props.initialLoaded}
      onAdd={props.onAddStation}
      onOpen={props.onOpenStation}
      onReorder={props.onReorderStations}
      onRefresh={props.onRefreshStation}
    />
  );
}
