import { useRef } from 'react';
import { bridgeErrorMessage } from '../../lib/bridge';
import { usePopupPayload } from '../../lib/popup-payload';
import { startPopupDrag, useFocusWhenShown, usePopupFit } from '../../lib/popup-window';
import { acknowledgeForceReminder, getForceReminderPayload } from '../../shared/force-reminder';
import { BellRingIcon } from '../../ui/icons/bell-ring-icon';
import { GlassNoticeCard, primaryNoticeButtonClass, resolveNoticeTheme } from '../../shared/GlassNoticeCard';

const bounds = { width: 420, minHeight: 228, maxHeight: 560 };

/** A reminder the maker's service published; "知道了" marks it as read. */
export function ForceReminderPopup() {
  const [payload, setPayload] = usePopupPayload(getForceReminderPayload, 'force-reminder-data', 'ForceReminderPopup');
  const cardRef = useRef<HTMLDivElement>(null);
  usePopupFit(cardRef, bounds, 'ForceReminderPopup', [payload?.content, payload?.updatedAt]);
  // "知道了" takes the focus; the reminder has no other way out, so Escape does nothing.
  const acknowledgeButton = useRef<HTMLButtonElement>(null);
  useFocusWhenShown(acknowledgeButton, payload);
  const themeName = payload?.type ?? 'info';
  const theme = resolveNoticeTheme(themeName);

  const acknowledge = () => {
    acknowledgeForceReminder().then(
      () => setPayload(null),
      // The program keeps the reminder and its window; so does the page, and a second press tries again.
      (error: unknown) => console.error('[ForceReminderPopup]', '确认提醒失败:', bridgeErrorMessage(error)),
    );
  };

  return (
    <div className="flex h-full w-full justify-center p-1.5">
      <GlassNoticeCard
        cardRef={cardRef}
        eyebrow="Reminder"
        title="启动提醒"
        themeName={themeName}
        icon={<BellRingIcon size={17} className={theme.icon} />}
        onDrag={startPopupDrag}
        // A long reminder scrolls inside its box, so the button below stays on the card.
        className="max-h-[544px] self-start"
        contentClassName="overflow-y-auto"
        footer={
          <button
            ref={acknowledgeButton}
            type="button"
            className={`h-9 rounded-xl px-4 text-5 font-medium ${primaryNoticeButtonClass(theme)}`}
            onClick={acknowledge}
          >
            知道了
          </button>
        }
      >
        <div data-reminder-content="" className="select-text whitespace-pre-wrap break-words text-5 leading-6">
          {payload?.content ? payload.content : '暂无提醒内容'}
        </div>
      </GlassNoticeCard>
    </div>
  );
}
