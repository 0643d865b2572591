// The station form: whether it is open, what is typed, the type detection and the save.
import type { ReactNode } from 'react';
import { useStationForm, type StationFormState } from '../hooks/useStationForm';
import { pageConcern } from './concern';
import { pick } from './context-value';
import { useDataControls } from './data';
import { useStationControls } from './stations';

const stateFields = [
  'showForm',
  'draft',
  'editingId',
  'formTab',
  'detectingType',
  'detectedType',
  'unsupportedDetectedType',
  'formError',
  'formSaving',
  'addressRefused',
] as const;
const controlFields = [
  'setDraft',
  'setFormTab',
  'typeAddress',
  'leaveAddress',
  'saveStation',
  'setShowForm',
  'addStation',
  'editStation',
  'resetFormView',
] as const;

export type FormState = Pick<StationFormState, (typeof stateFields)[number]>;
export type FormControls = Pick<StationFormState, (typeof controlFields)[number]>;

const concern = pageConcern<FormState, FormControls>('Form');

export function FormProvider({ children }: { children: ReactNode }) {
  const { setData } = useDataControls();
  const { refreshOne } = useStationControls();
  const form = useStationForm({ setData, onRefreshStation: refreshOne });
  return (
    <concern.Provide state={pick(form, stateFields)} controls={pick(form, controlFields)}>
      {children}
    </concern.Provide>
  );
}

export const useFormState = concern.useState;
export const useFormControls = concern.useControls;
