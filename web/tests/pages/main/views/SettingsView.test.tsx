import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { computeTotals } from '../../../../src/pages/main/data/totals';
import { defaultSettings, type AppSettings, type PersistenceNotice } from '../../../../src/pages/main/data/types';
import { SettingsContext } from '../../../../src/pages/main/state/data';
import { StationControlContext, StationsContext } from '../../../../src/pages/main/state/stations';
import { TransferContext, TransferControlContext } from '../../../../src/pages/main/state/transfer';
import { UpdateContext, UpdateControlContext } from '../../../../src/pages/main/state/update';
import type { ConfigTransferDialogState } from '../../../../src/pages/main/transfer/useConfigTransfer';
import {
  SettingsView,
  concurrencyFromField,
  opacityFromTransparency,
} from '../../../../src/pages/main/views/SettingsView';
import type { UpdateStatus } from '../../../../src/shared/update-popup';
import { FakeIpc } from '../../../fake-ipc';
import { station } from '../fixtures';

afterEach(cleanup);

let ipc: FakeIpc;
beforeEach(() => {
  ipc = new FakeIpc().install();
  ipc.answers.set('get_machine_uuid', () => 'machine-1');
});
afterEach(() => {
  delete window.__QUORVELLA_IPC__;
});

/** What the page's state shows the view, and the actions it reaches. */
interface SettingsViewProps {
  settings: AppSettings;
  currentVersion: string;
  updateStatusText: string;
  primaryUpdateLink: string;
  fallbackUpdateLink?: string;
  updateStatus: UpdateStatus;
  isLatestVersionIgnored: boolean;
  checkingUpdates: boolean;
  importingConfig: boolean;
  exportingConfig: boolean;
  configTransferDialog: ConfigTransferDialogState | null;
  stationCount: number;
  persistenceNotice: PersistenceNotice | null;
  onChangeSettings: (settings: AppSettings) => void;
  onRestoreUpdateReminder: () => void;
  onCheckUpdate: () => void;
  onImportConfig: () => Promise<void>;
  onExportConfig: () => Promise<void>;
  onExportConfigQr: () => Promise<void>;
  onConfigTransferDialogChange: (text: string) => void;
  onConfigTransferDialogConfirm: () => void;
  onConfigTransferDialogCancel: () => void;
}

function props(overrides: Partial<SettingsViewProps> = {}): SettingsViewProps {
  return {
    settings: defaultSettings(),
    currentVersion: '0.3.24',
    updateStatusText: '当前已是最新版本',
    primaryUpdateLink: '',
    updateStatus: 'none',
    isLatestVersionIgnored: false,
    checkingUpdates: false,
    importingConfig: false,
    exportingConfig: false,
    configTransferDialog: null,
    stationCount: 2,
    persistenceNotice: null,
    onChangeSettings: vi.fn(),
    onRestoreUpdateReminder: vi.fn(),
    onCheckUpdate: vi.fn(),
    onImportConfig: vi.fn(),
    onExportConfig: vi.fn(),
    onExportConfigQr: vi.fn(),
    onConfigTransferDialogChange: vi.fn(),
    onConfigTransferDialogConfirm: vi.fn(),
    onConfigTransferDialogCancel: vi.fn(),
    ...overrides,
  };
}

/** The view inside the page state's contexts, filled from `p`. */
function inState(p: SettingsViewProps, view: ReactNode) {
  const stations = Array.from({ length: p.stationCount }, (_, i) => station(`s${i}`));
  const snapshots = new Map();
  const update = {
    updateInfo: { status: p.updateStatus, currentVersion: p.currentVersion },
    checkingUpdates: p.checkingUpdates,
    primaryUpdateLink: p.primaryUpdateLink,
    isLatestVersionIgnored: p.isLatestVersionIgnored,
    updateStatusText: p.updateStatusText,
    ...(p.fallbackUpdateLink === undefined ? {} : { fallbackUpdateLink: p.fallbackUpdateLink }),
  };
  const resolved =
    <A extends unknown[]>(action: (...args: A) => void) =>
    (...args: A) => {
      action(...args);
      return Promise.resolve();
    };
  return (
    <SettingsContext.Provider value={{ settings: p.settings, persistenceNotice: p.persistenceNotice }}>
      <StationsContext.Provider
        value={{
          stations,
          snapshots,
          initialLoaded: true,
          totals: computeTotals(stations, snapshots),
          loading: false,
          openingConsoleId: null,
        }}
      >
        <StationControlContext.Provider
          value={{
            refreshAll: vi.fn(),
            refreshOne: vi.fn(),
            removeStation: vi.fn(),
            openStationConsole: vi.fn(),
            reorderStations: vi.fn(),
            saveSettings: resolved(p.onChangeSettings),
          }}
        >
          <TransferContext.Provider
            value={{
              importingConfig: p.importingConfig,
              exportingConfig: p.exportingConfig,
              configTransferDialog: p.configTransferDialog,
              qrExportPlan: null,
            }}
          >
            <TransferControlContext.Provider
              value={{
                importConfig: p.onImportConfig,
                exportConfig: p.onExportConfig,
                exportConfigQr: p.onExportConfigQr,
                onConfigTransferDialogChange: p.onConfigTransferDialogChange,
                onConfigTransferDialogConfirm: p.onConfigTransferDialogConfirm,
                onConfigTransferDialogCancel: p.onConfigTransferDialogCancel,
                closeQrExport: vi.fn(),
              }}
            >
              <UpdateContext.Provider value={update}>
                <UpdateControlContext.Provider
                  value={{
                    runUpdateCheck: resolved(() => p.onCheckUpdate()),
                    restoreUpdateReminder: resolved(() => p.onRestoreUpdateReminder()),
                  }}
                >
                  {view}
                </UpdateControlContext.Provider>
              </UpdateContext.Provider>
            </TransferControlContext.Provider>
          </TransferContext.Provider>
        </StationControlContext.Provider>
      </StationsContext.Provider>
    </SettingsContext.Provider>
  );
}

async function renderView(overrides: Partial<SettingsViewProps> = {}) {
  const p = props(overrides);
  const view = render(inState(p, <SettingsView onBack={vi.fn()} />));
  await act(async () => {});
  return { ...view, props: p };
}

const sent = (p: SettingsViewProps): AppSettings[] =>
  (p.onChangeSettings as ReturnType<typeof vi.fn>).mock.calls.map((c) => c[0] as AppSettings);

describe('field rules', () => {
  it.each([
    ['5', 5],
    ['11', 10],
    ['0', 1],
    ['', 1],
    ['-3', 1],
    ['abc', 1],
  ])('concurrency %j is sent as %d', (text, value) => expect(concurrencyFromField(text)).toBe(value));

  it.each([
    [0, 1],
    [18, 0.82],
    [100, 0],
  ])('transparency %d%% is opacity %d', (percent, opacity) =>
    expect(opacityFromTransparency(percent)).toBeCloseTo(opacity, 10),
  );
});

describe('SettingsView', () => {
  it('sends a copy of the settings with only the changed field', async () => {
    const { props: p } = await renderView();
    const base = defaultSettings();
    fireEvent.change(screen.getByLabelText('刷新间隔（秒）'), { target: { value: '300' } });
    fireEvent.change(screen.getByLabelText('刷新并发数'), { target: { value: '42' } });
    fireEvent.change(screen.getByLabelText('统计范围'), { target: { value: '' } });
    fireEvent.change(screen.getByLabelText('悬浮窗透明度'), { target: { value: '100' } });
    fireEvent.click(screen.getByLabelText('开机自启动'));
    fireEvent.click(screen.getByText('悬浮窗', { selector: 'span' }));
    fireEvent.click(screen.getByLabelText('贴边自动隐藏'));
    fireEvent.click(screen.getByLabelText('低余额弹窗'));
    expect(sent(p)).toEqual([
      { ...base, globalRefreshIntervalSec: 300 },
      { ...base, refreshConcurrency: 10 },
      { ...base, statsRangeHours: 0 },
      { ...base, opacity: 0 },
      { ...base, autoLaunchEnabled: false },
      { ...base, widgetEnabled: false },
      { ...base, widgetAutoHideEnabled: true },
      { ...base, lowBalancePopupEnabled: true },
    ]);
  });

  it('shows the transparency and fills the slider to it', async () => {
    await renderView();
    expect(screen.getByText('18%')).toBeTruthy();
    const slider = screen.getByLabelText('悬浮窗透明度') as HTMLInputElement;
    expect(slider.value).toBe('18');
    expect(slider.style.getPropertyValue('--fill')).toBe('18%');
  });

  const transferStates: {
    name: string;
    overrides: Partial<SettingsViewProps>;
    disabled: [boolean, boolean, boolean];
    labels: [string, string];
  }[] = [
    { name: 'idle', overrides: {}, disabled: [false, false, false], labels: ['导入配置', '导出配置'] },
    {
      name: 'no station',
      overrides: { stationCount: 0 },
      disabled: [false, true, true],
      labels: ['导入配置', '导出配置'],
    },
    {
      name: 'importing',
      overrides: { importingConfig: true },
      disabled: [true, true, true],
      labels: ['导入中...', '导出配置'],
    },
    {
      name: 'exporting',
      overrides: { exportingConfig: true },
      disabled: [true, true, true],
      labels: ['导入配置', '导出中...'],
    },
  ];
  it.each(transferStates)('sets the transfer buttons when $name', async ({ overrides, disabled, labels }) => {
    await renderView(overrides);
    const buttons = [labels[0], labels[1], '显示二维码'].map(
      (text) => screen.getByText(text).closest('button') as HTMLButtonElement,
    );
    expect(buttons.map((b) => b.disabled)).toEqual(disabled);
  });

  it('runs the transfer actions', async () => {
    const { props: p } = await renderView();
    fireEvent.click(screen.getByText('导入配置'));
    fireEvent.click(screen.getByText('导出配置'));
    fireEvent.click(screen.getByText('显示二维码'));
    expect([p.onImportConfig, p.onExportConfig, p.onExportConfigQr].map((f) => vi.mocked(f).mock.calls.length)).toEqual(
      [1, 1, 1],
    );
    expect(screen.getByText(/当前可导出 2 个站点配置/)).toBeTruthy();
  });

  it.each([
    ['warning', 'amber'],
    ['error', 'red'],
  ])('shows a persistence notice of level %s in %s', async (level, colour) => {
    const { container } = await renderView({ persistenceNotice: { level, message: '已从备份恢复数据' } });
    const card = container.querySelector(`[data-notice-level="${level}"]`) as HTMLElement;
    expect(within(card).getByText('本地数据状态')).toBeTruthy();
    expect(within(card).getByText('已从备份恢复数据')).toBeTruthy();
    expect(card.className).toContain(`bg-${colour}-50`);
  });

  it('shows no notice card without a notice', async () => {
    await renderView();
    expect(screen.queryByText('本地数据状态')).toBeNull();
  });

  const updateStates: { name: string; overrides: Partial<SettingsViewProps>; buttons: string[] }[] = [
    { name: 'nothing new', overrides: {}, buttons: ['检查更新'] },
    {
      name: 'an update with a fallback link',
      overrides: {
        primaryUpdateLink: 'https://quorvella.app/download',
        updateStatus: 'available',
        fallbackUpdateLink: 'https://quorvella.app/mirror',
      },
      buttons: ['前往更新', '备用链接', '检查更新'],
    },
    {
      name: 'a link but status none',
      overrides: { primaryUpdateLink: 'https://quorvella.app/download', updateStatus: 'none' },
      buttons: ['检查更新'],
    },
    {
      name: 'an ignored version while checking',
      overrides: { isLatestVersionIgnored: true, checkingUpdates: true },
      buttons: ['恢复提醒', '检查中...'],
    },
  ];
  it.each(updateStates)('shows the update buttons for $name', async ({ overrides, buttons }) => {
    await renderView(overrides);
    const card = screen.getByText('当前版本：v0.3.24').parentElement as HTMLElement;
    expect(
      within(card)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(buttons);
  });

  it('draws the transfer prompt only when there is one', async () => {
    const { rerender, props: p } = await renderView();
    expect(screen.queryByRole('dialog')).toBeNull();
    rerender(
      inState(
        {
          ...p,
          configTransferDialog: {
            mode: 'confirm',
            title: '确认操作',
            message: '第一行\n\n第二行',
            confirmLabel: '继续导出',
            cancelLabel: '取消',
            keyValue: '',
          },
        },
        <SettingsView onBack={vi.fn()} />,
      ),
    );
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).queryByRole('textbox')).toBeNull();
    fireEvent.click(within(dialog).getByText('继续导出'));
    fireEvent.click(within(dialog).getByText('取消'));
    expect(vi.mocked(p.onConfigTransferDialogConfirm)).toHaveBeenCalledTimes(1);
    expect(vi.mocked(p.onConfigTransferDialogCancel)).toHaveBeenCalledTimes(1);
  });
});
