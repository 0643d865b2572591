// The update check of the main page: one silent check once the page is up, and the settings view's own checks.
import { useEffect, type ReactNode } from 'react';
import { useUpdateCheck, type UpdateCheck } from '../../../shared/useUpdateCheck';
import { pageConcern } from './concern';
import { logFailure } from './log-failure';

export type UpdateState = Omit<UpdateCheck, 'runUpdateCheck' | 'restoreUpdateReminder'>;
export type UpdateControls = Pick<UpdateCheck, 'runUpdateCheck' | 'restoreUpdateReminder'>;

const concern = pageConcern<UpdateState, UpdateControls>('Update');
export const { StateContext: UpdateContext, ControlContext: UpdateControlContext } = concern;

export function UpdateProvider({ children }: { children: ReactNode }) {
  const { runUpdateCheck, restoreUpdateReminder, ...check } = useUpdateCheck();
  useEffect(() => {
    runUpdateCheck(true).catch(logFailure('update check'));
  }, [runUpdateCheck]);
  return (
    <concern.Provide state={check} controls={{ runUpdateCheck, restoreUpdateReminder }}>
      {children}
    </concern.Provide>
  );
}

export const useUpdate = concern.useState;
export const useUpdateControls = concern.useControls;
