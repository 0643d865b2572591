import { useCallback, useEffect, useMemo, useState } from 'react';
import { currentWindow, invoke } from '../../../lib/bridge';
import { openExternalLink } from '../../../shared/update-popup';
import { useUpdateCheck } from '../../../shared/useUpdateCheck';
import type { Station } from '../data/types';
import { stopAll, subscribe, useAppData } from './useAppData';
import { useStationActions } from './useStationActions';
import { useStationForm } from './useStationForm';
import { useViewState } from './useViewState';

// The maker's website and the two hosts the link guard accepts for it.
export const websiteUrl = 'https://quorvella.app';
export const websiteHosts = ['quorvella.app', 'www.quorvella.app'];

const noDragTags = new Set(['BUTTON', 'INPUT', 'TEXTAREA', 'LABEL']);

/** Whether a press in the header moves the window: primary button, not on a control. */
export function startsWindowDrag(button: number, target: EventTarget | null): boolean {
  if (button !== 0) return false;
  for (let node = target instanceof Element ? target : null; node; node = node.parentElement) {
    if (noDragTags.has(node.tagName)) return false;
  }
  return true;
}

function logFailure(what: string) {
  return (error: unknown) => console.error(`[useMainPage] ${what} failed:`, error);
}

export function useMainPage() {
  const app = useAppData();
  const { data, setData, snapshots, persistenceNotice, initialLoaded, suppressStationsChangedRefresh } = app;
  const update = useUpdateCheck();
  const { runUpdateCheck } = update;
  useEffect(() => {
    runUpdateCheck(true).catch(logFailure('update check'));
  }, [runUpdateCheck]);
  const view = useViewState(data, snapshots);
  const actions = useStationActions({
    data,
    setData,
    snapshots,
    onStationRemoved: view.resetSelection,
    suppressStationsChangedRefresh,
  });
  const form = useStationForm({ setData, onRefreshStation: actions.refreshOne });

  const [entranceKey, setEntranceKey] = useState(0);
  useEffect(() => {
    const registrations = [subscribe('useMainPage', 'main-window-shown', () => setEntranceKey((k) => k + 1))];
    return () => stopAll(registrations);
  }, []);

  const { setSelectedId, setActivePanel } = view;
  const onToggleSettings = useCallback(() => {
    setSelectedId(null);
    setActivePanel((panel) => (panel === 'settings' ? 'overview' : 'settings'));
  }, [setSelectedId, setActivePanel]);

  const { saveSettings, refreshAll } = actions;
  const settings = data.settings;
  const headerProps = useMemo(
    () => ({
      title: view.title,
      alwaysOnTop: settings.alwaysOnTop,
      loading: actions.loading,
      showSettings: view.showSettings,
      onDragWindow: (event: { button: number; target: EventTarget | null }) => {
        if (startsWindowDrag(event.button, event.target)) currentWindow.startDragging().catch(() => {});
      },
      onOpenWebsite: () => {
        openExternalLink(websiteUrl, { allowedHosts: websiteHosts }).catch(logFailure('open website'));
      },
      onMinimize: () => {
        currentWindow.minimize().catch(() => {});
      },
      onToggleAlwaysOnTop: () => {
        saveSettings({ ...settings, alwaysOnTop: !settings.alwaysOnTop }).catch(logFailure('save_settings'));
      },
      onRefreshAll: () => {
        refreshAll().catch(logFailure('refresh_all'));
      },
      onToggleSettings,
      onClose: () => {
        invoke('hide_main_window').catch(logFailure('hide_main_window'));
      },
    }),
    [view.title, view.showSettings, settings, actions.loading, saveSettings, refreshAll, onToggleSettings],
  );

  const { refreshOne, openStationConsole, removeStation, reorderStations } = actions;
  const fallbackLink = update.fallbackUpdateLink;
  const { openStation, resetSelection, openStationReviews, backFromReviews } = view;
  const { addStation, editStation } = form;
  const panelProps = useMemo(
    () => ({
      showSettings: view.showSettings,
      showReviews: view.showReviews,
      selectedStation: view.selectedStation,
      selectedSnapshot: view.selectedSnapshot,
      selectedBalanceHistory: view.selectedBalanceHistory,
      transparencyPercent: view.transparencyPercent,
      transparencyFill: view.transparencyFill,
      onBackToOverview: resetSelection,
      onOpenStation: openStation,
      onBackFromReviews: backFromReviews,
      onOpenStationReview: (station: Station) => openStationReviews(station.id),
      stations: data.stations,
      settings,
      stationCount: data.stations.length,
      snapshots,
      initialLoaded,
      persistenceNotice,
      totals: actions.totals,
      loading: actions.loading,
      openingConsoleId: actions.openingConsoleId,
      onChangeSettings: saveSettings,
      onReorderStations: reorderStations,
      onRefreshStation: (id: string) => {
        refreshOne(id).catch(logFailure('refresh_station'));
      },
      onOpenConsole: (id: string) => {
        openStationConsole(id).catch(logFailure('open_station_console'));
      },
      onDeleteStation: (id: string) => {
        removeStation(id).catch(logFailure('delete_station'));
      },
      onAddStation: addStation,
      onEditStation: editStation,
      updateCurrentVersionText: `v${update.updateInfo ? update.updateInfo.currentVersion : '读取中'}`,
      updateStatus: update.updateInfo?.status,
      updateStatusText: update.updateStatusText,
      primaryUpdateLink: update.primaryUpdateLink,
      isLatestVersionIgnored: update.isLatestVersionIgnored,
      checkingUpdates: update.checkingUpdates,
      onCheckUpdate: () => {
        runUpdateCheck(false).catch(logFailure('update check'));
      },
      onRestoreUpdateReminder: () => {
        update.restoreUpdateReminder().catch(logFailure('restore update reminder'));
      },
      onOpenPrimaryUpdateLink: () => {
        openExternalLink(update.primaryUpdateLink, { allowHttpLoopback: true }).catch(logFailure('open update link'));
      },
      onOpenFallbackUpdateLink:
        fallbackLink === undefined
          ? undefined
          : () => {
              openExternalLink(fallbackLink, { allowHttpLoopback: true }).catch(
                logFailure('open update link'),
              );
            },
      // Replaced by useStationReviews' own answer when the reviews land.
      reviewHasSubmitted: view.selectedStation
        ? data.localStationReviews.some((r) => r.stationId === view.selectedStation?.id)
        : false,
      // Seam for the settings view's configuration transfer and the reviews (engineer h16 adds their hooks above
      // and their members here: *Config*, configTransferDialog*, review*, onSubmitReview).
    }),
    [
      view.showSettings,
      view.showReviews,
      view.selectedStation,
      view.selectedSnapshot,
      view.selectedBalanceHistory,
      view.transparencyPercent,
      view.transparencyFill,
      update.updateInfo,
      update.updateStatusText,
      update.primaryUpdateLink,
      fallbackLink,
      update.isLatestVersionIgnored,
      update.checkingUpdates,
      update.restoreUpdateReminder,
      runUpdateCheck,
      data.stations,
      data.localStationReviews,
      settings,
      snapshots,
      initialLoaded,
      persistenceNotice,
      actions.totals,
      actions.loading,
      actions.openingConsoleId,
      resetSelection,
      openStation,
      backFromReviews,
      openStationReviews,
      saveSettings,
      reorderStations,
      refreshOne,
      openStationConsole,
      removeStation,
      addStation,
      editStation,
    ],
  );

  const { setShowForm, saveStation, detectStationType } = form;
  const formLayerProps = useMemo(
    () => ({
      showForm: form.showForm,
      draft: form.draft,
      editingId: form.editingId,
      formTab: form.formTab,
      setFormTab: form.setFormTab,
      detectingType: form.detectingType,
      detectedType: form.detectedType,
      unsupportedDetectedType: form.unsupportedDetectedType,
      setDetectedType: form.setDetectedType,
      setDraft: form.setDraft,
      onTypeAddress: form.typeAddress,
      formError: form.formError,
      formSaving: form.formSaving,
      onClose: () => setShowForm(false),
      onSave: () => {
        void saveStation();
      },
      onDetectStationType: (address: string) => {
        void detectStationType(address);
      },
    }),
    [
      form.showForm,
      form.draft,
      form.editingId,
      form.formTab,
      form.setFormTab,
      form.detectingType,
      form.detectedType,
      form.unsupportedDetectedType,
      form.setDetectedType,
      form.setDraft,
      form.typeAddress,
      form.formError,
      form.formSaving,
      setShowForm,
      saveStation,
      detectStationType,
    ],
  );

  return {
    entranceKey,
    contentKey: view.contentKey,
    contentAnimationClass: view.contentAnimationClass,
    headerProps,
    panelProps,
    formLayerProps,
    // The QR export plan comes with the configuration transfer (engineer h16).
    qrExportPlan: null,
    onCloseQrExport: () => {},
  };
}

export type HeaderProps = ReturnType<typeof useMainPage>['headerProps'];
export type PanelProps = ReturnType<typeof useMainPage>['panelProps'];
export type FormLayerProps = ReturnType<typeof useMainPage>['formLayerProps'];
