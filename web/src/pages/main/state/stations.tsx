// The stations as the overview draws them, with their totals and what runs on them; and the station actions
// (refresh, delete, reorder, console, settings saves).
import type { ReactNode } from 'react';
import type { OverviewTotals } from '../data/totals';
import type { SnapshotMap, Station } from '../data/types';
import { useStationActions, type StationActions } from '../hooks/useStationActions';
import { pageConcern } from './concern';
import { pick } from './context-value';
import { useDataControls, useDataState } from './data';
import { useViewControls } from './view';

const controlFields = [
  'refreshAll',
  'refreshOne',
  'removeStation',
  'openStationConsole',
  'saveSettings',
  'reorderStations',
] as const;

export interface StationsState {
  stations: Station[];
  snapshots: SnapshotMap;
  initialLoaded: boolean;
  totals: OverviewTotals;
  loading: boolean;
  openingConsoleId: string | null;
}
export type StationControls = Pick<StationActions, (typeof controlFields)[number]>;

const concern = pageConcern<StationsState, StationControls>('Stations');
export const { StateContext: StationsContext, ControlContext: StationControlContext } = concern;

export function StationsProvider({ children }: { children: ReactNode }) {
  const { data, snapshots, initialLoaded } = useDataState();
  const { setData, holdSettings, suppressStationsChangedRefresh } = useDataControls();
  const { resetSelection } = useViewControls();
  const actions = useStationActions({
    data,
    setData,
    holdSettings,
    snapshots,
    onStationRemoved: resetSelection,
    suppressStationsChangedRefresh,
  });
  const state = {
    stations: data.stations,
    snapshots,
    initialLoaded,
    ...pick(actions, ['totals', 'loading', 'openingConsoleId']),
  };
  return (
    <concern.Provide state={state} controls={pick(actions, controlFields)}>
      {children}
    </concern.Provide>
  );
}

export const useStations = concern.useState;
export const useStationControls = concern.useControls;
