// The configuration transfer: export to a file, import from one, the QR export, and the key prompt between.
import type { ReactNode } from 'react';
import { useConfigTransfer } from '../transfer/useConfigTransfer';
import { pageConcern } from './concern';
import { pick } from './context-value';
import { useDataControls, useDataState } from './data';
import { useFormControls } from './form';
import { useStationControls } from './stations';
import { useViewControls } from './view';

type Transfer = ReturnType<typeof useConfigTransfer>;
const stateFields = ['importingConfig', 'exportingConfig', 'configTransferDialog', 'qrExportPlan'] as const;
const controlFields = [
  'importConfig',
  'exportConfig',
  'exportConfigQr',
  'onConfigTransferDialogChange',
  'onConfigTransferDialogConfirm',
  'onConfigTransferDialogCancel',
  'closeQrExport',
] as const;

export type TransferState = Pick<Transfer, (typeof stateFields)[number]>;
export type TransferControls = Pick<Transfer, (typeof controlFields)[number]>;

const concern = pageConcern<TransferState, TransferControls>('Transfer');
export const { StateContext: TransferContext, ControlContext: TransferControlContext } = concern;

export function TransferProvider({ children }: { children: ReactNode }) {
  const { data } = useDataState();
  const { setData } = useDataControls();
  const { closeOverlays } = useViewControls();
  const { resetFormView } = useFormControls();
  const { refreshAll } = useStationControls();
  const transfer = useConfigTransfer({
    data,
    setData,
    // An import replaces the stations: every view and the form start again from the overview.
    resetViewState: () => {
      closeOverlays();
      resetFormView();
    },
    onRefreshAll: refreshAll,
  });
  return (
    <concern.Provide state={pick(transfer, stateFields)} controls={pick(transfer, controlFields)}>
      {children}
    </concern.Provide>
  );
}

export const useTransfer = concern.useState;
export const useTransferControls = concern.useControls;
