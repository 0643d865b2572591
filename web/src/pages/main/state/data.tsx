// The page's copy of the program's data: the whole record for the other concerns, the settings the views draw, and
// the setters, which never change.
import type { ReactNode } from 'react';
import type { AppSettings, PersistenceNotice } from '../data/types';
import { useAppData, type AppDataState } from '../hooks/useAppData';
import { pageConcern, pageContext, useRequired } from './concern';
import { pick, useSameWhileEqual } from './context-value';

export type DataState = Pick<AppDataState, 'data' | 'snapshots' | 'persistenceNotice' | 'initialLoaded'>;
export type DataControls = Pick<AppDataState, 'setData' | 'holdSettings' | 'suppressStationsChangedRefresh'>;
export interface SettingsState {
  settings: AppSettings;
  persistenceNotice: PersistenceNotice | null;
}

const concern = pageConcern<DataState, DataControls>('Data');
export const SettingsContext = pageContext<SettingsState>('SettingsState');

export function DataProvider({ children }: { children: ReactNode }) {
  const app = useAppData();
  const settings = useSameWhileEqual({ settings: app.data.settings, persistenceNotice: app.persistenceNotice });
  return (
    <concern.Provide
      state={pick(app, ['data', 'snapshots', 'persistenceNotice', 'initialLoaded'])}
      controls={pick(app, ['setData', 'holdSettings', 'suppressStationsChangedRefresh'])}
    >
      <SettingsContext.Provider value={settings}>{children}</SettingsContext.Provider>
    </concern.Provide>
  );
}

/** The whole data: for the providers of the other concerns, which derive what their views draw. */
export const useDataState = concern.useState;
export const useSettingsState = () => useRequired(SettingsContext);
export const useDataControls = concern.useControls;
