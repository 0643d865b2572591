// The review view of one station: the device's own review when there is one, else the rating and text to send.
import { formatDateTime, stationTypeLabel } from '../data/format';
import { getRatingLabel } from '../data/station-review';
import { ArrowLeftIcon } from '../../../ui/icons/panel-icons';
import { OutsideText } from '../../../ui/OutsideText';
import { SendIcon, StarIcon } from '../../../ui/icons/settings-icons';
import { useModalDialog } from '../hooks/useModalDialog';
import { useReviewControls, useReviews } from '../state/reviews';
import { useShownView, useViewControls } from '../state/view';

const ratings = [1, 2, 3, 4, 5];
const contentLimit = 120;
const reviewTitle = '提交当前中转站评价';

export function StationReviewView() {
  const station = useShownView().selectedStation;
  const { backFromReviews } = useViewControls();
  const { draft, hasSubmitted, localReview, submitting, submitError } = useReviews();
  const { setDraft, submitReview } = useReviewControls();
  // The view holds the keyboard as a dialog does; Escape goes back to the detail.
  const dialogProps = useModalDialog<HTMLDivElement>(reviewTitle, backFromReviews);
  // A sent review shows its own rating; the draft is back to the empty one.
  const shownRating = localReview?.rating ?? draft.rating;
  const submitLabel = hasSubmitted ? '已提交' : submitting ? '提交中...' : '提交评价';
  return (
    <div
      {...dialogProps}
      className="scrollbar-hide stagger-children h-full space-y-4 overflow-y-auto px-5 pb-6 pt-2 outline-none"
    >
      <div>
        <button
          type="button"
          onClick={backFromReviews}
          className="inline-flex items-center gap-1 rounded-full bg-gray-100 px-3 py-1.5 text-xs font-semibold text-gray-600 hover:bg-gray-200"
        >
          <ArrowLeftIcon size={14} />
          返回站点
        </button>
      </div>
      <div className="space-y-4 rounded-2xl border border-gray-100 bg-white p-4 shadow-sm">
        <h3 className="text-base font-bold text-gray-900">{reviewTitle}</h3>
        {station ? (
          <div className="rounded-xl bg-primary-50 px-3 py-2">
            <div className="text-sm font-bold text-gray-900">
              <OutsideText text={station.name || station.baseUrl} />
            </div>
            <div className="mt-0.5 break-all text-xs text-gray-500">{station.baseUrl}</div>
            <div className="mt-0.5 text-xs text-primary-600">{stationTypeLabel(station.stationType)}</div>
          </div>
        ) : (
          <div className="rounded-xl border border-dashed border-gray-300 px-3 py-3 text-xs text-gray-500">
            未找到当前中转站，请返回详情页重新进入。
          </div>
        )}
        {localReview && (
          <div className="rounded-xl bg-emerald-50 px-3 py-2 text-emerald-800" data-testid="local-review">
            <div className="text-sm font-bold">本机已提交过该中转站评价</div>
            <div className="mt-1 text-xs">
              评分：{getRatingLabel(localReview.rating)}
              <span className="ml-1 text-emerald-600/70">({localReview.rating} 星)</span>
            </div>
            <p className="mt-1 break-words text-sm">{localReview.content}</p>
            <div className="mt-1 text-4 text-emerald-700/80">提交时间：{formatDateTime(localReview.submittedAt)}</div>
          </div>
        )}
        <div>
          <div className="text-xs font-semibold text-gray-500">评分</div>
          <div className="mt-2 flex items-center gap-1">
            {ratings.map((rating) => {
              const name = `${getRatingLabel(rating)}（${rating} 星）`;
              const filled = rating <= shownRating;
              return (
                <button
                  key={rating}
                  type="button"
                  title={name}
                  aria-label={name}
                  disabled={hasSubmitted}
                  onClick={() => setDraft((old) => ({ ...old, rating }))}
                  className={`rounded-md p-0.5 transition disabled:cursor-not-allowed ${
                    filled ? 'text-amber-400' : 'text-gray-300 hover:text-amber-300'
                  }`}
                >
                  <StarIcon size={22} className={filled ? 'fill-current' : undefined} />
                </button>
              );
            })}
            <span className="ml-2 rounded-full bg-amber-100 px-2.5 py-0.5 text-xs font-bold text-amber-700">
              {getRatingLabel(shownRating)}
            </span>
          </div>
        </div>
        <div>
          <div className="text-xs font-semibold text-gray-500">评价内容</div>
          <textarea
            rows={4}
            maxLength={contentLimit}
            disabled={hasSubmitted}
            value={draft.content}
            placeholder="写一句简洁反馈，例如：稳定、响应快、价格合适。"
            onChange={(event) => {
              const content = event.target.value;
              setDraft((old) => ({ ...old, content }));
            }}
            className="mt-2 w-full resize-none rounded-xl border border-gray-200 bg-white px-3 py-2 text-sm text-gray-900 outline-none focus:border-primary-400 focus:ring-2 focus:ring-primary-100 disabled:bg-gray-50"
          />
          <div className="mt-1 flex justify-between text-4 text-gray-400">
            <span>建议控制在 8-60 个字，突出核心体验。</span>
            <span>
              {draft.content.length}/{contentLimit}
            </span>
          </div>
        </div>
        {submitError && (
          <p className="text-xs font-semibold text-red-500" role="alert">
            {submitError}
          </p>
        )}
        <div className="flex justify-end">
          <button
            type="button"
            disabled={submitting || !station || hasSubmitted}
            onClick={submitReview}
            className="inline-flex items-center gap-1.5 rounded-xl bg-primary-500 px-4 py-2 text-sm font-semibold text-white transition hover:bg-primary-600 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <SendIcon size={14} />
            {submitLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
