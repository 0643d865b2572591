import { useRef } from 'react';
import { WarningTriangleIcon, CrossIcon } from '../../ui/icons/alert-icons';
import { ExternalLinkIcon } from '../../ui/icons/external-link-icon';
import { invoke } from '../../lib/bridge';
import { logFailure } from '../../lib/log-failure';
import { usePopupPayload } from '../../lib/popup-payload';
import { usePopupFit } from '../../lib/popup-window';
import { AlertCard } from '../../shared/AlertCard';
import { fixedAmount } from '../../shared/fixed-amount';
import { isolated, oneLine } from '../../shared/outside-text';
import { OutsideText, TextWithRuns } from '../../ui/OutsideText';

export interface LowBalanceAlert {
  stationId: string;
  stationName: string;
  currentBalance: number;
  threshold: number;
  currency?: string;
}

export interface LowBalanceAlertPayload {
  items?: LowBalanceAlert[];
  totalCount?: number;
}

const bounds = { width: 360, minHeight: 172, maxHeight: 420 };
const SHOWN_ROWS = 3;

/** The currency text as it came, right before the amount with two decimals; "$" only when there is none. */
export function formatAlertMoney(amount: number, currency: string | undefined | null): string {
  return `${isolated(currency ?? '$')}${fixedAmount(amount)}`;
}

/** The rows shown, how many more there are, and the title. */
export function alertView(payload: LowBalanceAlertPayload | null) {
  const items = payload?.items ?? [];
  const shown = items.slice(0, SHOWN_ROWS);
  const total = payload?.totalCount;
  const remainder = Math.max(0, (total ?? items.length) - shown.length);
  const title = total ? `${total} 个站点余额不足` : '低余额提醒';
  return { items, shown, remainder, title };
}

const getLowBalanceAlertPayload = () => invoke('get_low_balance_alert_payload');

/** The stations that fell to their low-balance threshold in the last refresh. */
export function LowBalanceAlertPopup() {
  const [payload, setPayload] = usePopupPayload(
    getLowBalanceAlertPayload,
    'low-balance-alert-data',
    'LowBalanceAlertPopup',
  );
  const { items, shown, remainder, title } = alertView(payload);
  const cardRef = useRef<HTMLDivElement>(null);
  usePopupFit(cardRef, bounds, 'LowBalanceAlertPopup', [remainder, items.length, payload?.totalCount, shown.length]);

  // A refused hide leaves the window up, so the alert stays on it too.
  const close = () =>
    invoke('hide_low_balance_alert_window').then(
      () => setPayload(null),
      logFailure('LowBalanceAlertPopup', '关闭提醒失败:'),
    );
  const openMain = async () => {
    await close();
    await invoke('show_main_window').catch(logFailure('LowBalanceAlertPopup', '打开主界面失败:'));
  };

  return (
    <AlertCard
      cardRef={cardRef}
      className="max-w-[348px] bg-[linear-gradient(180deg,rgba(255,255,255,0.96),rgba(255,251,245,0.96))]"
      iconTileClass="border-amber-100/70 bg-[linear-gradient(180deg,#fff7ed,#fffbeb)]"
      icon={<WarningTriangleIcon size={16} className="text-amber-400" />}
      eyebrow="Low Balance"
      eyebrowClass="text-amber-400/90"
      title={title}
      subtitle={
        // The line breaks after its comma, never before its last characters alone.
        <div data-alert-subtitle="" className="mt-1 text-4 leading-4 text-gray-500/90">
          <span className="inline-block">正在汇总本轮新触发的低余额站点，</span>
          <span className="inline-block">请尽快处理。</span>
        </div>
      }
      aside={
        <button
          type="button"
          aria-label="关闭提醒"
          className="flex h-7 w-7 shrink-0 items-center justify-center rounded-xl bg-white/75 text-gray-400 transition hover:bg-gray-100 hover:text-gray-600"
          onClick={() => void close()}
        >
          <CrossIcon size={14} />
        </button>
      }
    >
      <div className="mt-3 space-y-1.5">
        {shown.length === 0 ? (
          <div className="rounded-[18px] border border-gray-200/85 bg-white/[0.78] p-3 text-center text-4 font-semibold text-gray-400">
            暂无低余额数据
          </div>
        ) : (
          shown.map((item, index) => {
            const name = item.stationName || '未命名站点';
            return (
              <div
                key={`${item.stationId}-${index}`}
                data-alert-row=""
                className="flex items-center gap-2 rounded-[18px] border border-gray-200/85 bg-white/[0.78] px-3 py-2"
              >
                <div className="min-w-0 flex-1">
                  <div className="truncate text-4 font-bold text-gray-800" title={oneLine(name)}>
                    <OutsideText text={name} />
                  </div>
                  <div className="mt-0.5 flex items-center gap-1.5 text-3 font-semibold text-gray-400">
                    <span>
                      余额 <TextWithRuns text={formatAlertMoney(item.currentBalance, item.currency)} />
                    </span>
                    <span className="text-gray-300">/</span>
                    <span>
                      阈值 <TextWithRuns text={formatAlertMoney(item.threshold, item.currency)} />
                    </span>
                  </div>
                </div>
                <span className="shrink-0 rounded-full bg-amber-50 px-2 py-0.5 text-3 font-bold text-amber-500">
                  低余额
                </span>
              </div>
            );
          })
        )}
        {remainder > 0 && (
          <div className="px-1 text-right text-3 font-semibold text-gray-400">还有 {remainder} 个站点未展开</div>
        )}
      </div>
      <div className="mt-3 flex justify-end gap-2">
        <button
          type="button"
          className="flex h-8 items-center rounded-xl border border-gray-200/90 bg-white/85 px-3 text-4 font-bold text-gray-600 transition hover:bg-gray-50"
          onClick={() => void openMain()}
        >
          <ExternalLinkIcon size={12} className="mr-1" />
          打开主界面
        </button>
        <button
          type="button"
          className="h-8 rounded-xl bg-[linear-gradient(180deg,#fbbf24,#f59e0b)] px-[14px] text-4 font-bold text-white shadow-[0_6px_14px_rgba(245,158,11,0.24)] transition hover:brightness-[1.03]"
          onClick={() => void close()}
        >
          知道了
        </button>
      </div>
    </AlertCard>
  );
}
