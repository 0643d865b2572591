// The configuration transfer of the main page: export to an encrypted file, import from one, and the QR export.
// Each flow is one chain of awaited steps; the transfer key lives only inside it and in the open key prompt.
import { useCallback, useRef, useState } from 'react';
import {
  bridgeErrorMessage,
  invoke,
  messageDialog,
  openFileDialog,
  readTextFile,
  saveFileDialog,
  writeTextFile,
  type CommandArgs,
  type MessageKind,
} from '../../../lib/bridge';
import type { AppData } from '../../../generated/bridge';
import { buildConfigExportDocument, parseConfigImportDocument } from './export-document';
import { buildQrExportPlan, type QrExportPlan } from './qr-plan';
import { decryptConfigExport, encryptConfigExport } from './transfer-crypto';
import { filterTransferKeyInput, normalizeTransferKey } from './transfer-key';

export interface ConfigTransferDialogState {
  mode: 'confirm' | 'key';
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel: string;
  keyValue: string;
  placeholder?: string;
  hint?: string;
  error?: string;
}

/** What the transfer reads of the page data. */
export interface TransferData {
  settings: unknown;
  stations: readonly unknown[];
  localStationReviews: readonly unknown[];
}

export interface ConfigTransferOptions<D extends TransferData> {
  data: D;
  setData: (data: AppData) => void;
  resetViewState: () => void;
  onRefreshAll: () => Promise<unknown>;
}

const jsonFilter = [{ name: 'JSON', extensions: ['json'] }];
const keyPlaceholder = '请输入 6 位密钥';
const keyHint = '仅支持 6 位英文数字混合密钥，输入后会自动转成大写。';

const exportConfirmMessage =
  '导出配置前需要输入 6 位英文数字混合密钥对内容加密。\n\n' +
  '输入内容会自动转成大写。加密后文件仍包含站点地址、账号、密码、Cookie、API Key 和本机评价记录等敏感数据，请务必记住密钥并妥善保管文件。';
const importConfirmMessage =
  '导入配置时需要输入导出时设置的 6 位英文数字混合密钥进行解密。\n\n' +
  '输入内容会自动转成大写。导入会覆盖当前的站点、偏好设置和本机评价记录，请确认文件来源可信。';
const qrConfirmMessage =
  '将以二维码形式展示当前配置，请用手机端 Quorvella 的「扫码导入」对准屏幕。\n\n' +
  '二维码内容仍使用 6 位英文数字混合密钥加密，输入内容会自动转成大写。展示过程中请勿截图或被他人拍摄；扫描完成后再次输入相同的密钥即可在手机端导入。';

type PendingAnswer = (answer: boolean | string | null) => void;

async function showMessage(message: string, title: string, kind: MessageKind): Promise<void> {
  try {
    await messageDialog(message, { title, kind });
  } catch (error) {
    console.error('[useConfigTransfer] message dialog failed:', bridgeErrorMessage(error));
  }
}

async function reportFailure(prefix: string, title: string, error: unknown): Promise<void> {
  const message = bridgeErrorMessage(error);
  console.error(`[useConfigTransfer] ${title}:`, message);
  await showMessage(`${prefix}${message}`, title, 'error');
}

export function useConfigTransfer<D extends TransferData>(options: ConfigTransferOptions<D>) {
  // Flows span many awaits: they read the page's data and actions as they are at each step.
  const latest = useRef(options);
  latest.current = options;

  const [exportingConfig, setExportingConfig] = useState(false);
  const [importingConfig, setImportingConfig] = useState(false);
  const [qrExportPlan, setQrExportPlan] = useState<QrExportPlan | null>(null);
  const [configTransferDialog, setConfigTransferDialog] = useState<ConfigTransferDialogState | null>(null);
  const dialogRef = useRef<ConfigTransferDialogState | null>(null);
  const pendingRef = useRef<PendingAnswer | null>(null);

  const showDialog = useCallback((dialog: ConfigTransferDialogState | null) => {
    dialogRef.current = dialog;
    setConfigTransferDialog(dialog);
  }, []);

  // Closing a prompt forgets its pending answer; each prompt is answered once.
  const answer = useCallback(
    (value: boolean | string | null) => {
      const pending = pendingRef.current;
      pendingRef.current = null;
      showDialog(null);
      pending?.(value);
    },
    [showDialog],
  );

  const ask = useCallback(
    (dialog: ConfigTransferDialogState) =>
      new Promise<boolean | string | null>((resolve) => {
        pendingRef.current = resolve;
        showDialog(dialog);
      }),
    [showDialog],
  );

  const askConfirm = useCallback(
    async (message: string, confirmLabel: string): Promise<boolean> =>
      (await ask({ mode: 'confirm', title: '确认操作', message, confirmLabel, cancelLabel: '取消', keyValue: '' })) ===
      true,
    [ask],
  );

  const askTransferKey = useCallback(
    async (title: string, message: string, confirmLabel: string): Promise<string | null> => {
      const key = await ask({
        mode: 'key',
        title,
        message,
        confirmLabel,
        cancelLabel: '取消',
        keyValue: '',
        placeholder: keyPlaceholder,
        hint: keyHint,
      });
      return typeof key === 'string' ? key : null;
    },
    [ask],
  );

  const askExportKeyTwice = useCallback(async (): Promise<string | null> => {
    const first = await askTransferKey(
      '设置导出 key',
      '请输入用于导出配置的 6 位英文数字混合密钥。输入内容会自动转成大写。',
      '下一步',
    );
    if (first === null) return null;
    const second = await askTransferKey('确认导出 key', '请再次输入同一个 6 位密钥，防止导出时输错。', '确认');
    if (second === null) return null;
    if (first !== second) throw new Error('两次输入的 key 不一致。');
    return first;
  }, [askTransferKey]);

  const exportFileText = useCallback(async (key: string): Promise<string> => {
    const { settings, stations, localStationReviews } = latest.current.data;
    const document = buildConfigExportDocument(settings, stations, localStationReviews);
    return encryptConfigExport(JSON.stringify(document), key);
  }, []);

  const onConfigTransferDialogChange = useCallback(
    (text: string) => {
      const dialog = dialogRef.current;
      if (dialog?.mode !== 'key') return;
      showDialog({ ...dialog, keyValue: filterTransferKeyInput(text), error: undefined });
    },
    [showDialog],
  );

  const onConfigTransferDialogConfirm = useCallback(() => {
    const dialog = dialogRef.current;
    if (!dialog) return;
    if (dialog.mode === 'confirm') return answer(true);
    try {
      answer(normalizeTransferKey(dialog.keyValue));
    } catch (error) {
      showDialog({ ...dialog, error: bridgeErrorMessage(error) });
    }
  }, [answer, showDialog]);

  const onConfigTransferDialogCancel = useCallback(() => {
    const dialog = dialogRef.current;
    if (dialog) answer(dialog.mode === 'confirm' ? false : null);
  }, [answer]);

  const exportConfig = useCallback(async () => {
    if (!(await askConfirm(exportConfirmMessage, '继续导出'))) return;
    setExportingConfig(true);
    try {
      const key = await askExportKeyTwice();
      if (key === null) return;
      const path = await saveFileDialog({
        title: '导出 Quorvella 配置',
        defaultPath: `quorvella-config-${new Date().toISOString().slice(0, 10)}.json`,
        filters: jsonFilter,
      });
      if (!path) return;
      await writeTextFile(path, await exportFileText(key));
      await showMessage('配置已导出并加密。导入时需要输入相同的 6 位密钥，请务必牢记。', '导出成功', 'info');
    } catch (error) {
      await reportFailure('导出失败：', '导出失败', error);
    } finally {
      setExportingConfig(false);
    }
  }, [askConfirm, askExportKeyTwice, exportFileText]);

  const importTransferText = useCallback(
    async (fileText: string, title: string, message: string): Promise<boolean> => {
      const key = await askTransferKey(title, message, '开始解密');
      if (key === null) return false;
      const input = parseConfigImportDocument(await decryptConfigExport(fileText, key));
      // The file's content goes on as read: the program's reader checks every field and refuses with its text.
      const data = await invoke('import_app_data', { input: input as CommandArgs<'import_app_data'>['input'] });
      latest.current.setData(data);
      latest.current.resetViewState();
      let refreshed = true;
      try {
        await latest.current.onRefreshAll();
      } catch (error) {
        refreshed = false;
        console.error('[useConfigTransfer] refresh after import failed:', bridgeErrorMessage(error));
      }
      if (refreshed) await showMessage('配置已解密、导入并刷新完成。', '导入成功', 'info');
      else await showMessage('配置已导入，但刷新失败，请稍后手动刷新一次。', '导入成功', 'warning');
      return true;
    },
    [askTransferKey],
  );

  const importConfig = useCallback(async () => {
    if (!(await askConfirm(importConfirmMessage, '继续导入'))) return;
    setImportingConfig(true);
    try {
      const path = await openFileDialog({ title: '导入 Quorvella 配置', filters: jsonFilter });
      if (typeof path !== 'string' || path === '') return;
      const fileText = await readTextFile(path);
      await importTransferText(fileText, '输入导入 key', '请输入导出时设置的 6 位密钥，用于解密配置文件。');
    } catch (error) {
      await reportFailure('导入失败：', '导入失败', error);
    } finally {
      setImportingConfig(false);
    }
  }, [askConfirm, importTransferText]);

  const exportConfigQr = useCallback(async () => {
    if (!(await askConfirm(qrConfirmMessage, '继续导出'))) return;
    setExportingConfig(true);
    try {
      const key = await askExportKeyTwice();
      if (key === null) return;
      setQrExportPlan(await buildQrExportPlan(await exportFileText(key)));
    } catch (error) {
      await reportFailure('生成二维码失败：', '导出失败', error);
    } finally {
      setExportingConfig(false);
    }
  }, [askConfirm, askExportKeyTwice, exportFileText]);

  const closeQrExport = useCallback(() => setQrExportPlan(null), []);

  return {
    exportingConfig,
    importingConfig,
    configTransferDialog,
    exportConfig,
    importConfig,
    exportConfigQr,
    onConfigTransferDialogChange,
    onConfigTransferDialogConfirm,
    onConfigTransferDialogCancel,
    qrExportPlan,
    closeQrExport,
  };
}
