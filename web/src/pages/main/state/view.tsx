// Which view is shown, for which station, under which title; and the moves between the views.
import { useEffect, useState, type ReactNode } from 'react';
import { stopAll, subscribe } from '../../../lib/subscribe';
import { useViewState, type ViewState } from '../hooks/useViewState';
import { pageConcern } from './concern';
import { pick } from './context-value';
import { useDataState } from './data';

const shownFields = [
  'currentView',
  'selectedStation',
  'selectedSnapshot',
  'selectedBalanceHistory',
  'showSettings',
  'title',
  'contentKey',
  'contentAnimationClass',
  'landing',
] as const;
const controlFields = [
  'openStation',
  'resetSelection',
  'openStationReviews',
  'backFromReviews',
  'closeOverlays',
  'toggleSettings',
] as const;

export type ShownView = Pick<ViewState, (typeof shownFields)[number]> & {
  /** How often the hidden window has been shown again since the page started. */
  entranceKey: number;
};
export type ViewControls = Pick<ViewState, (typeof controlFields)[number]>;

const concern = pageConcern<ShownView, ViewControls>('View');

export function ViewProvider({ children }: { children: ReactNode }) {
  const { data, snapshots } = useDataState();
  const state = useViewState(data, snapshots);
  const [entranceKey, setEntranceKey] = useState(0);
  useEffect(() => {
    const registrations = [subscribe('ViewProvider', 'main-window-shown', () => setEntranceKey((k) => k + 1))];
    return () => stopAll(registrations);
  }, []);
  return (
    <concern.Provide state={{ ...pick(state, shownFields), entranceKey }} controls={pick(state, controlFields)}>
      {children}
    </concern.Provide>
  );
}

export const useShownView = concern.useState;
export const useViewControls = concern.useControls;
