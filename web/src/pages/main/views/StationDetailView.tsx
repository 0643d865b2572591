import { IconButton } from '../../../ui/IconButton';
import { useEscapeBack } from '../hooks/useEscapeBack';
import { BalanceTrendChart } from '../charts/BalanceTrendChart';
import { donutPalette } from '../charts/donut';
import { ModelDonutChart } from '../charts/ModelDonutChart';
import { StatCard } from '../components/StatCard';
import {
  currencySymbol,
  fixedAmount,
  formatCount,
  formatDateTime,
  formatFixed3,
  formatMoney,
  formatResponseTime,
  knownSnapshot,
  moneyForms,
  stationTypeLabel,
} from '../data/format';
import { FittedText } from '../components/FittedText';
import { isolated } from '../../../shared/outside-text';
import { OutsideMessage, OutsideText, TextWithRuns, tooltipWhenCut } from '../../../ui/OutsideText';
import { kindRules } from '../data/station-kinds';
import type { BalanceHistoryPoint, BalanceSnapshot, Station } from '../data/types';
import { ExternalLinkIcon } from '../../../ui/icons/external-link-icon';
import {
  ArrowLeftIcon,
  BinIcon,
  ClockIcon,
  GaugeIcon,
  GearIcon,
  LayersIcon,
  LoaderIcon,
  QuoteIcon,
} from '../../../ui/icons/panel-icons';
import { RefreshIcon } from '../../../ui/icons/refresh-icons';
import { ActivityIcon, WalletCardsIcon } from '../../../ui/icons/wallet-icons';

export interface StationDetailViewProps {
  station: Station;
  snapshot: BalanceSnapshot | undefined;
  balanceHistory: BalanceHistoryPoint[];
  trendHours: number;
  hasSubmittedReview: boolean;
  openingConsole: boolean;
  onBack: () => void;
  onRefresh: () => void;
  onOpenConsole: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onOpenReview: () => void;
}

export function detailStatusText(snapshot: BalanceSnapshot | undefined): string {
  if (!snapshot) return '待刷新';
  return snapshot.status === 'success' ? '正常' : '异常';
}

/** The balance change over the shown history, in the symbol of its latest point. */
export function trendSummary(history: readonly BalanceHistoryPoint[], snapshot: BalanceSnapshot | undefined) {
  const last = history[history.length - 1];
  const symbol = currencySymbol(last ? last.currency : snapshot?.currency);
  const change = fixedAmount(history.length >= 2 ? last.balance - history[0].balance : 0);
  // A change that rounds to zero is none: "+0.00", in the colour of no loss.
  const falling = change.startsWith('-');
  return { symbol, falling, text: `${isolated(symbol)}${falling ? '' : '+'}${change}` };
}

const iconSize = 14;

// Two figures in one place take their shorter forms together; one without shorter forms keeps its own.
function pairForms(first: readonly string[], second: readonly string[]): string[] {
  const count = Math.max(first.length, second.length);
  return Array.from(
    { length: count },
    (_, i) => `${first[Math.min(i, first.length - 1)]} / ${second[Math.min(i, second.length - 1)]}`,
  );
}

export function StationDetailView(props: StationDetailViewProps) {
  const { station, snapshot, balanceHistory } = props;
  const symbol = currencySymbol(snapshot?.currency);
  const money = (value: number) => formatMoney(value, isolated(symbol));
  // The figures of a failed refresh, money and counts, are unknown, not zero.
  const known = knownSnapshot(snapshot);
  const shown = (format: (s: BalanceSnapshot) => string) => (known ? format(known) : '--');
  const shownMoney = (amount: (s: BalanceSnapshot) => number) => (known ? moneyForms(amount(known), symbol) : ['--']);
  const low = snapshot?.status === 'success' && snapshot.currentBalance <= station.lowBalanceThreshold;
  const kind = station.stationType;
  const rules = kindRules(kind);
  const trend = trendSummary(balanceHistory, snapshot);
  const models = snapshot?.models ?? [];
  const slices = models.map((m, i) => ({ label: m.modelName, value: m.quotaUsd, color: donutPalette[i % 10] }));
  const view = useEscapeBack<HTMLDivElement>(props.onBack);

  return (
    <div ref={view} className="scrollbar-hide stagger-children flex h-full flex-col gap-3 overflow-y-auto px-5 pb-5">
      <div
        className={`animate-pop-in card-hover-lift rounded-2xl border bg-white p-4 ${
          low ? 'border-amber-300' : 'border-gray-100'
        }`}
      >
        <div className="flex items-center justify-between">
          <button
            type="button"
            onClick={props.onBack}
            className="interactive-bounce flex items-center gap-1 rounded-full bg-gray-100 px-3 py-1 text-5 font-semibold text-gray-600"
          >
            <ArrowLeftIcon size={12} />
            总览
          </button>
          <div className="flex items-center gap-1.5">
            <IconButton look="tile" label="刷新" onClick={props.onRefresh}>
              <RefreshIcon size={iconSize} />
            </IconButton>
            <IconButton look="tile" label="评价站点" onClick={props.onOpenReview}>
              <QuoteIcon size={iconSize} />
            </IconButton>
            <IconButton
              look="tile"
              label={props.openingConsole ? '正在加载控制台...' : '打开站点网页'}
              onClick={props.onOpenConsole}
              disabled={props.openingConsole}
            >
              {props.openingConsole ? (
                <LoaderIcon size={iconSize} className="animate-spin" />
              ) : (
                <ExternalLinkIcon size={iconSize} />
              )}
            </IconButton>
            <IconButton look="tile" label="编辑" onClick={props.onEdit}>
              <GearIcon size={iconSize} />
            </IconButton>
            <IconButton
              look="tile"
              label="删除"
              onClick={props.onDelete}
              className="hover:bg-red-50 hover:text-red-500"
            >
              <BinIcon size={iconSize} />
            </IconButton>
          </div>
        </div>
        {props.openingConsole && (
          <div role="status" className="mt-2 text-right text-4 font-semibold text-primary-500">
            正在加载控制台...
          </div>
        )}
        {/* A long balance takes the row: the review button then goes beneath it. */}
        <div className="mt-3 flex flex-wrap items-end justify-between gap-x-3 gap-y-2">
          <div className="min-w-0 max-w-full">
            <div className="truncate text-5 text-gray-400">
              {detailStatusText(snapshot)} · <OutsideText text={snapshot?.username || stationTypeLabel(kind)} />
            </div>
            <FittedText
              forms={shownMoney((s) => s.currentBalance)}
              className="truncate text-[clamp(26px,9vw,38px)] font-extrabold leading-tight text-gray-900"
            />
            <div className="text-4 text-gray-400">最后刷新：{formatDateTime(snapshot?.fetchedAt)}</div>
          </div>
          {!props.hasSubmittedReview && (
            <button
              type="button"
              onClick={props.onOpenReview}
              className="interactive-bounce shrink-0 rounded-xl bg-primary-50 px-3 py-2 text-left text-primary-500"
            >
              <div className="flex items-center gap-1 text-5 font-bold">
                <QuoteIcon size={12} />
                去评价
              </div>
              <div className="text-3 text-primary-400">评价后自动隐藏</div>
            </button>
          )}
        </div>
      </div>

      {snapshot?.status === 'failed' && (
        <div className="rounded-xl border border-red-200 bg-red-50 px-3 py-2 text-5 text-red-600">
          <OutsideMessage text={snapshot.errorMessage ?? ''} />
        </div>
      )}

      <div className="grid grid-cols-2 gap-3">
        <StatCard
          icon={<WalletCardsIcon size={iconSize} />}
          title="账户数据"
          rows={[
            ['当前余额', shownMoney((s) => s.currentBalance)],
            ['历史消耗', shownMoney((s) => s.historicalConsumption)],
          ]}
        />
        {rules.showsPerformance && (
          <StatCard
            icon={<GaugeIcon size={iconSize} />}
            title="性能指标"
            rows={[
              ['平均响应', shown((s) => formatResponseTime(s.averageResponseMs))],
              ['平均 RPM', shown((s) => formatFixed3(s.averageRpm))],
              ['平均 TPM', shown((s) => formatFixed3(s.averageTpm))],
            ]}
          />
        )}
        <StatCard
          icon={<ActivityIcon size={iconSize} />}
          title="使用统计"
          rows={[
            ['请求次数', shown((s) => formatCount(s.requestCount))],
            ['统计次数', shown((s) => formatCount(s.statsCount))],
          ]}
        />
        <StatCard
          icon={<LayersIcon size={iconSize} />}
          title="资源消耗"
          rows={[
            ['统计额度', shownMoney((s) => s.totalQuota)],
            ['Tokens', shown((s) => formatCount(s.totalTokens))],
          ]}
        />
        {rules.showsToday && (
          <StatCard
            icon={<ClockIcon size={iconSize} />}
            title="今日表现"
            className="col-span-2"
            rows={[
              ['今日请求', shown((s) => formatCount(s.todayRequestCount))],
              ['今日 Token', shown((s) => formatCount(s.todayTokens))],
              [
                '今日输入 / 输出',
                shown((s) => `${formatCount(s.todayInputTokens)} / ${formatCount(s.todayOutputTokens)}`),
              ],
              [
                '今日消费',
                known
                  ? pairForms(moneyForms(known.todayActualCost, symbol), moneyForms(known.todayCost, symbol))
                  : '--',
              ],
            ]}
          />
        )}
      </div>

      <div className="animate-fade-up rounded-2xl border border-gray-100 bg-white p-4">
        <div className="flex items-center justify-between">
          <div className="flex items-center gap-1.5 text-5 font-bold text-primary-500">
            <ActivityIcon size={iconSize} />
            余额趋势
          </div>
          <div className="text-4 text-gray-400">近 {props.trendHours} 小时</div>
        </div>
        <div className="my-2 flex items-center justify-between text-5">
          <span className="text-gray-400">期间变化</span>
          <span className={`font-bold ${trend.falling ? 'text-rose-500' : 'text-emerald-500'}`}>
            <TextWithRuns text={trend.text} />
          </span>
        </div>
        <BalanceTrendChart
          points={balanceHistory}
          valueFormatter={(value) => formatMoney(value, isolated(trend.symbol))}
        />
      </div>

      <div className="animate-fade-up rounded-2xl border border-gray-100 bg-white p-4">
        <div className="mb-2 flex items-center justify-between">
          <div className="flex items-center gap-1.5 text-5 font-bold text-primary-500">
            <ClockIcon size={iconSize} />
            模型数据分析
          </div>
          <div className="text-4 text-gray-400">{models.length} 个模型</div>
        </div>
        {slices.length > 0 && (
          <div className="mb-2 rounded-xl bg-gray-50 p-3">
            <ModelDonutChart
              data={slices}
              size={100}
              valueFormatter={money}
              totalFormatter={money}
              figureForms={(value) => moneyForms(value, symbol)}
            />
          </div>
        )}
        {models.length === 0 ? (
          <div className="py-3 text-center text-5 text-gray-400">暂无模型统计数据</div>
        ) : (
          <div className="divide-y divide-gray-100">
            {models.map((m, i) => (
              <div key={i} className="flex items-center justify-between gap-2 py-1.5">
                <div className="min-w-0">
                  <div className="truncate text-5 font-bold text-gray-800" onPointerEnter={tooltipWhenCut(m.modelName)}>
                    <OutsideText text={m.modelName} />
                  </div>
                  <div className="text-3 text-gray-400">
                    {formatCount(m.count)} 次 · 倍率 {m.ratio.toFixed(4)}
                  </div>
                </div>
                <div className="shrink-0 text-right">
                  <FittedText
                    forms={moneyForms(m.quotaUsd, symbol)}
                    className="max-w-[45vw] truncate text-5 font-bold text-gray-800"
                  />
                  <div className="text-3 text-gray-400">{formatCount(m.tokenUsed)} tokens</div>
                </div>
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
