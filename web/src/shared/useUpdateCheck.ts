import { useCallback, useEffect, useRef, useState } from 'react';
import { bridgeErrorMessage } from '../lib/bridge';
import {
  IGNORED_UPDATE_VERSION_KEY,
  checkForUpdate,
  decideUpdateWindow,
  getIgnoredUpdateVersion,
  getUpdateLinks,
  setIgnoredUpdateVersion,
  settleIgnoredVersion,
  type UpdateCheckResult,
} from './update-popup';

export interface UpdateCheck {
  updateInfo: UpdateCheckResult | null;
  checkingUpdates: boolean;
  primaryUpdateLink: string;
  fallbackUpdateLink?: string;
  isLatestVersionIgnored: boolean;
  updateStatusText: string;
  runUpdateCheck: (silent?: boolean) => Promise<void>;
  restoreUpdateReminder: () => Promise<void>;
}

export function updateStatusText(info: UpdateCheckResult | null, ignored: boolean): string {
  if (info === null) return '启动后会自动检查一次更新。';
  switch (info.status) {
    case 'error':
      return `更新检查失败：${info.errorMessage || '未知错误'}`;
    case 'required':
      return `当前版本低于最低支持版本 v${info.manifest?.minSupportedVersion ?? ''}，需要尽快升级。`;
    case 'available':
      return ignored
        ? `新版本 v${info.manifest?.latestVersion ?? ''} 已被忽略，可手动更新或恢复提醒。`
        : `发现新版本 v${info.manifest?.latestVersion ?? ''}，启动时会弹窗提醒。`;
    case 'none':
      return `当前已是最新版本 v${info.currentVersion}。`;
  }
}

function logDecisionFailure(error: unknown) {
  console.error('[useUpdateCheck]', '更新提醒窗口操作失败:', bridgeErrorMessage(error));
}

/** The main page's update state: one silent check at load, the settings view's manual check and its texts. */
export function useUpdateCheck(): UpdateCheck {
  const [updateInfo, setUpdateInfo] = useState<UpdateCheckResult | null>(null);
  const [checkingUpdates, setCheckingUpdates] = useState(false);
  const [ignoredVersion, setIgnoredVersion] = useState<string | null>(() => getIgnoredUpdateVersion());
  const latest = useRef<UpdateCheckResult | null>(null);

  useEffect(() => {
    // The update window's "忽略本次" writes the shared storage from another page.
    const onStorage = (event: StorageEvent) => {
      if (event.key === IGNORED_UPDATE_VERSION_KEY || event.key === null) setIgnoredVersion(getIgnoredUpdateVersion());
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, []);

  const runUpdateCheck = useCallback(async (silent = false) => {
    if (!silent) setCheckingUpdates(true);
    try {
      const result = await checkForUpdate();
      latest.current = result;
      setUpdateInfo(result);
      const ignored = settleIgnoredVersion(result);
      setIgnoredVersion(ignored);
      await decideUpdateWindow(result, ignored).catch(logDecisionFailure);
    } finally {
      if (!silent) setCheckingUpdates(false);
    }
  }, []);

  const restoreUpdateReminder = useCallback(async () => {
    setIgnoredUpdateVersion(null);
    setIgnoredVersion(null);
    if (latest.current !== null) await decideUpdateWindow(latest.current, null).catch(logDecisionFailure);
  }, []);

  const links = updateInfo?.manifest ? getUpdateLinks(updateInfo.manifest) : [];
  const isLatestVersionIgnored =
    updateInfo?.manifest !== undefined &&
    updateInfo.status === 'available' &&
    ignoredVersion === updateInfo.manifest.latestVersion;
  const check: UpdateCheck = {
    updateInfo,
    checkingUpdates,
    primaryUpdateLink: links[0] ?? '',
    isLatestVersionIgnored,
    updateStatusText: updateStatusText(updateInfo, isLatestVersionIgnored),
    runUpdateCheck,
    restoreUpdateReminder,
  };
  if (links[1] !== undefined) check.fallbackUpdateLink = links[1];
  return check;
}
