// The settings panel: refresh and statistics, window and reminders, local data and transfer, and updates. It holds
// no state: every control saves a whole new settings record.
import type { CSSProperties, ReactNode } from 'react';
import { WarningTriangleIcon } from '../../../ui/icons/alert-icons';
import { openExternalLink } from '../../../shared/update-popup';
import { ConfigTransferDialog } from '../components/ConfigTransferDialog';
import { MachineTagCard } from '../components/MachineTagCard';
import { settingsLimits } from '../../../generated/bridge';
import type { AppSettings } from '../data/types';
import { LayersIcon } from '../../../ui/icons/panel-icons';
import { DownloadIcon, QrCodeIcon, UploadIcon } from '../../../ui/icons/settings-icons';
import { Switch } from '../../../ui/Switch';
import { useSettingsState } from '../state/data';
import { logFailure } from '../state/log-failure';
import { useStationControls, useStations } from '../state/stations';
import { useTransfer, useTransferControls } from '../state/transfer';
import { useUpdate, useUpdateControls } from '../state/update';
import { useEscapeBack } from '../hooks/useEscapeBack';

/** The concurrency a typed text stands for: 1 to 10, and 1 for an empty or unreadable field. */
export function concurrencyFromField(text: string): number {
  const value = text.trim() === '' ? NaN : Number(text);
  const { min, max } = settingsLimits.refreshConcurrency;
  return Number.isFinite(value) ? Math.min(max, Math.max(min, value)) : min;
}

// Halves go up, as in the slider's steps.
function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

function clampPercent(value: number): number {
  return Math.min(100, Math.max(0, value));
}

/** The window's transparency in percent and the slider's filled share, from the stored opacity. */
export function transparencyOf(opacity: number): { percent: number; fill: number } {
  const percent = clampPercent(roundHalfUp((1 - opacity) * 100));
  return { percent, fill: clampPercent(roundHalfUp((percent / 100) * 100)) };
}

/** The opacity a transparency slider position stands for. */
export function opacityFromTransparency(percent: number): number {
  return Math.min(1, Math.max(0, 1 - percent / 100));
}

function Section({ title, description, children }: { title: string; description: string; children: ReactNode }) {
  return (
    <section>
      <h3 className="text-4 font-extrabold uppercase tracking-[0.2em] text-gray-400">{title}</h3>
      <p className="mb-3 mt-1 text-xs text-gray-400">{description}</p>
      {children}
    </section>
  );
}

function NumberCard(props: {
  label: string;
  value: number;
  min: number;
  max?: number;
  onChange: (text: string) => void;
}) {
  return (
    <label className="block rounded-2xl border border-gray-100 bg-gray-50 p-3">
      <span className="block whitespace-nowrap text-xs font-semibold text-gray-500">{props.label}</span>
      <input
        type="number"
        min={props.min}
        max={props.max}
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
        className="mt-2 w-0 min-w-full appearance-none rounded-xl border border-gray-200 bg-white px-2.5 py-2 text-sm font-semibold text-gray-900 outline-none focus:border-primary-400 focus:ring-2 focus:ring-primary-100 [&::-webkit-inner-spin-button]:appearance-none"
      />
    </label>
  );
}

function SwitchRow(props: { title: string; line?: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <div className="flex items-center justify-between gap-3 rounded-2xl border border-gray-100 bg-gray-50 px-4 py-3">
      <div className="min-w-0">
        <div className="text-sm font-semibold text-gray-900">{props.title}</div>
        {props.line && <div className="mt-0.5 text-xs leading-5 text-gray-500">{props.line}</div>}
      </div>
      <Switch checked={props.checked} onChange={props.onChange} label={props.title} />
    </div>
  );
}

const actionButton =
  'inline-flex items-center gap-1.5 rounded-xl px-3 py-2 text-xs font-semibold transition disabled:cursor-not-allowed disabled:opacity-50';

function openUpdateLink(link: string) {
  openExternalLink(link, { allowHttpLoopback: true }).catch(logFailure('open update link'));
}

/** `onBack` closes the settings: Escape in them does. */
export function SettingsView({ onBack }: { onBack: () => void }) {
  const { settings, persistenceNotice: notice } = useSettingsState();
  const stationCount = useStations().stations.length;
  const { saveSettings } = useStationControls();
  const transfer = useTransfer();
  const transferControls = useTransferControls();
  const update = useUpdate();
  const { runUpdateCheck, restoreUpdateReminder } = useUpdateControls();
  const view = useEscapeBack<HTMLDivElement>(onBack);
  const change = (patch: Partial<AppSettings>) => {
    saveSettings({ ...settings, ...patch }).catch(logFailure('reload after save_settings'));
  };
  const transparency = transparencyOf(settings.opacity);
  const transferring = transfer.importingConfig || transfer.exportingConfig;
  const exportDisabled = transferring || stationCount === 0;
  const { primaryUpdateLink, fallbackUpdateLink } = update;
  const showUpdateLinks = primaryUpdateLink !== '' && update.updateInfo?.status !== 'none';

  return (
    <div ref={view} className="scrollbar-hide stagger-children h-full space-y-6 overflow-y-auto px-5 pb-6 pt-2">
      <Section title="刷新与统计" description="控制数据刷新频率、并发和图表统计范围">
        {/* Equal columns, except that a label never wraps: its column takes the label's width when the window is
            narrow (the field inside adds no width of its own, and has no spin buttons to take room from a value). */}
        <div className="grid grid-cols-[repeat(3,minmax(auto,1fr))] gap-3">
          <NumberCard
            label="刷新间隔（秒）"
            min={settingsLimits.globalRefreshIntervalSec.min}
            value={settings.globalRefreshIntervalSec}
            onChange={(text) => change({ globalRefreshIntervalSec: Number(text) })}
          />
          <NumberCard
            label="刷新并发数"
            min={settingsLimits.refreshConcurrency.min}
            max={settingsLimits.refreshConcurrency.max}
            value={settings.refreshConcurrency}
            onChange={(text) => change({ refreshConcurrency: concurrencyFromField(text) })}
          />
          <NumberCard
            label="统计范围"
            min={settingsLimits.statsRangeHours.min}
            value={settings.statsRangeHours}
            onChange={(text) => change({ statsRangeHours: Number(text) })}
          />
        </div>
      </Section>

      <Section title="窗口与提醒" description="控制悬浮窗显示方式和常用提醒行为">
        <div className="space-y-3">
          <div className="rounded-2xl border border-gray-100 bg-gray-50 px-4 py-3">
            <div className="flex items-center justify-between text-sm font-semibold text-gray-900">
              <span>悬浮窗透明度</span>
              <span className="text-primary-500">{transparency.percent}%</span>
            </div>
            <input
              type="range"
              min={0}
              max={100}
              step={1}
              aria-label="悬浮窗透明度"
              value={transparency.percent}
              style={{ '--fill': `${transparency.fill}%` } as CSSProperties}
              onChange={(event) => change({ opacity: opacityFromTransparency(Number(event.target.value)) })}
              className="premium-range mt-3 w-full"
            />
          </div>
          <SwitchRow
            title="开机自启动"
            line="默认开启，登录系统后自动启动 Quorvella，支持在这里关闭"
            checked={settings.autoLaunchEnabled}
            onChange={(autoLaunchEnabled) => change({ autoLaunchEnabled })}
          />
          <label className="flex cursor-pointer items-center justify-between gap-3 rounded-2xl border border-gray-100 bg-gray-50 px-4 py-3">
            <span className="flex items-center gap-2 text-sm font-semibold text-gray-900">
              <LayersIcon size={16} className="text-primary-500" />
              悬浮窗
            </span>
            <Switch
              inLabel
              label="悬浮窗"
              checked={settings.widgetEnabled}
              onChange={(widgetEnabled) => change({ widgetEnabled })}
            />
          </label>
          <SwitchRow
            title="贴边自动隐藏"
            line="默认关闭，开启后悬浮窗贴到屏幕边缘会自动缩进隐藏"
            checked={settings.widgetAutoHideEnabled}
            onChange={(widgetAutoHideEnabled) => change({ widgetAutoHideEnabled })}
          />
          <SwitchRow
            title="低余额弹窗"
            line="默认关闭，余额首次低于阈值时弹窗提醒"
            checked={settings.lowBalancePopupEnabled}
            onChange={(lowBalancePopupEnabled) => change({ lowBalancePopupEnabled })}
          />
        </div>
      </Section>

      <Section title="数据与安全" description="查看本地状态并导入导出加密配置">
        <div className="space-y-3">
          {notice && (
            <div
              data-notice-level={notice.level}
              className={`rounded-2xl border p-4 ${
                notice.level === 'error'
                  ? 'border-red-200 bg-red-50 text-red-800'
                  : 'border-amber-200 bg-amber-50 text-amber-800'
              }`}
            >
              <div className="flex items-center gap-2 text-sm font-bold">
                <WarningTriangleIcon size={16} />
                本地数据状态
              </div>
              <p className="mt-2 break-words text-xs leading-5">{notice.message}</p>
            </div>
          )}
          <MachineTagCard />
          <div className="rounded-2xl border border-amber-200 bg-amber-50 p-4 text-amber-900">
            <div className="text-sm font-bold">配置导入 / 导出</div>
            <p className="mt-2 text-xs leading-5 text-amber-800">
              导出和导入都需要输入 6
              位英文数字混合密钥。输入内容会自动转成大写，配置文件会先加密，再写入站点地址、账号、密码、Cookie、API Key
              和本机评价记录等内容，请务必牢记密钥，勿随意分享文件。
            </p>
            <p className="mt-2 text-xs leading-5 text-amber-800">
              当前可导出 {stationCount} 个站点配置、全部偏好设置和本机评价记录；导入时需使用相同的 6 位密钥解密。
            </p>
            <div className="mt-3 flex flex-wrap justify-end gap-2">
              <button
                type="button"
                disabled={transferring}
                onClick={transferControls.importConfig}
                className={`${actionButton} border border-amber-300 bg-white text-amber-700 hover:bg-amber-100`}
              >
                <UploadIcon size={14} />
                {transfer.importingConfig ? '导入中...' : '导入配置'}
              </button>
              <button
                type="button"
                disabled={exportDisabled}
                onClick={transferControls.exportConfig}
                className={`${actionButton} bg-amber-500 text-white hover:bg-amber-600`}
              >
                <DownloadIcon size={14} />
                {transfer.exportingConfig ? '导出中...' : '导出配置'}
              </button>
              <button
                type="button"
                disabled={exportDisabled}
                onClick={transferControls.exportConfigQr}
                className={`${actionButton} border border-amber-300 bg-white text-amber-700 hover:bg-amber-100`}
              >
                <QrCodeIcon size={14} />
                显示二维码
              </button>
            </div>
          </div>
        </div>
      </Section>

      <Section title="应用更新" description="查看当前版本并手动检查更新">
        <div className="rounded-2xl border border-gray-100 bg-gray-50 p-4">
          <div className="text-sm font-bold text-gray-900">应用更新</div>
          <div className="mt-2 text-xs text-gray-600">当前版本：v{update.updateInfo?.currentVersion ?? '读取中'}</div>
          <div className="mt-1 text-xs leading-5 text-gray-500">{update.updateStatusText}</div>
          <div className="mt-3 flex flex-wrap justify-end gap-2">
            {showUpdateLinks && (
              <button
                type="button"
                onClick={() => openUpdateLink(primaryUpdateLink)}
                className={`${actionButton} bg-primary-500 text-white hover:bg-primary-600`}
              >
                前往更新
              </button>
            )}
            {showUpdateLinks && fallbackUpdateLink !== undefined && (
              <button
                type="button"
                onClick={() => openUpdateLink(fallbackUpdateLink)}
                className={`${actionButton} border border-gray-200 bg-white text-gray-700 hover:bg-gray-100`}
              >
                备用链接
              </button>
            )}
            {update.isLatestVersionIgnored && (
              <button
                type="button"
                onClick={() => {
                  restoreUpdateReminder().catch(logFailure('restore update reminder'));
                }}
                className={`${actionButton} border border-gray-200 bg-white text-gray-700 hover:bg-gray-100`}
              >
                恢复提醒
              </button>
            )}
            <button
              type="button"
              disabled={update.checkingUpdates}
              onClick={() => {
                runUpdateCheck(false).catch(logFailure('update check'));
              }}
              className={`${actionButton} border border-gray-200 bg-white text-gray-700 hover:bg-gray-100`}
            >
              {update.checkingUpdates ? '检查中...' : '检查更新'}
            </button>
          </div>
        </div>
      </Section>

      {transfer.configTransferDialog && (
        <ConfigTransferDialog
          dialog={transfer.configTransferDialog}
          onChange={transferControls.onConfigTransferDialogChange}
          onConfirm={transferControls.onConfigTransferDialogConfirm}
          onCancel={transferControls.onConfigTransferDialogCancel}
        />
      )}
    </div>
  );
}
