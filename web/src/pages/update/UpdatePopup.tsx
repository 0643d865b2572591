import { useEffect, useRef, useState } from 'react';
import { ArrowUpCircleIcon, RefreshIcon } from '../../ui/icons/refresh-icons';
import { ShieldAlertIcon } from '../../ui/icons/shield-alert-icon';
import { bridgeErrorMessage } from '../../lib/bridge';
import { usePageClass } from '../../lib/page-class';
import { usePopupPayload } from '../../lib/popup-payload';
import { startPopupDrag, useFocusWhenShown, usePopupFit } from '../../lib/popup-window';
import {
  GlassNoticeCard,
  primaryNoticeButtonClass,
  resolveNoticeTheme,
  secondaryNoticeButtonClass,
} from '../../shared/GlassNoticeCard';
import {
  buildUpdateWindowPayload,
  checkForUpdate,
  getUpdateWindowPayload,
  hideUpdateWindow,
  openExternalLink,
  setIgnoredUpdateVersion,
  showUpdateWindow,
  type UpdateWindowPayload,
} from '../../shared/update-popup';
import { OutsideText } from '../../ui/OutsideText';

const bounds = { width: 520, minHeight: 248, maxHeight: 560 };
const ignore = () => {};
// Closing asks the program to hide the window; the page keeps its payload until the next one comes.
const close = () => {
  hideUpdateWindow(false).catch(ignore);
};

interface UpdateView {
  title: string;
  sentence: string;
  notesHeading: string | null;
}

/** The card's texts for a payload. */
export function updateView(payload: UpdateWindowPayload | null): UpdateView {
  if (payload === null) return { title: '更新提示', sentence: '暂无需要展示的更新提醒。', notesHeading: null };
  if (payload.mode === 'required') {
    return {
      title: 'Quorvella 必须更新',
      sentence: `当前版本 ${payload.currentVersion} 已低于最低支持版本 ${payload.minSupportedVersion}，需要先升级到 ${payload.latestVersion} 或更高版本。`,
      notesHeading: '升级说明',
    };
  }
  return {
    title: payload.mode === 'available' ? 'Quorvella 有可用更新' : '更新提示',
    sentence: `Quorvella ${payload.latestVersion} 现已可用，你当前是 ${payload.currentVersion}。是否现在下载？`,
    notesHeading: '更新内容',
  };
}

const openLink = (link: string | null | undefined) => {
  openExternalLink(link ?? '', { allowHttpLoopback: true }).catch((error: unknown) =>
    console.error('[UpdatePopup]', '打开更新链接失败:', bridgeErrorMessage(error)),
  );
};

/** The update reminder: a forced update, or one the user may take, postpone or ignore. */
export function UpdatePopup() {
  usePageClass('update-page');
  const [payload, setPayload] = usePopupPayload(getUpdateWindowPayload, 'update-popup-data', 'UpdatePopup');
  const [checking, setChecking] = useState(false);
  const cardRef = useRef<HTMLDivElement>(null);
  usePopupFit(cardRef, bounds, 'UpdatePopup', [checking, payload]);

  const required = payload?.mode === 'required';
  const themeName = required ? 'warning' : 'info';
  const theme = resolveNoticeTheme(themeName);
  const view = updateView(payload);
  const notes = payload?.notes ?? [];
  const Icon = required ? ShieldAlertIcon : ArrowUpCircleIcon;

  // "立即更新" takes the focus; Escape postpones an optional update, as "稍后提醒" does, and a required one stays.
  const updateButtonRef = useRef<HTMLButtonElement>(null);
  useFocusWhenShown(updateButtonRef, payload);
  const optional = payload?.mode === 'available';
  useEffect(() => {
    if (!optional) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      event.preventDefault();
      close();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [optional]);

  const recheck = async () => {
    setChecking(true);
    try {
      const result = await checkForUpdate();
      const next = buildUpdateWindowPayload(result);
      if (next !== null) {
        setPayload(next);
        await showUpdateWindow(next);
      } else if (result.status === 'error' && payload !== null) {
        // An unreachable service says nothing about the version: the update stays required, with the reason.
        const kept = { ...payload, errorMessage: result.errorMessage ?? null };
        setPayload(kept);
        await showUpdateWindow(kept);
      } else {
        setPayload(null);
        await hideUpdateWindow(true);
      }
    } catch {
      // The window shows what the page now holds; the program's copy catches up at the next show.
    } finally {
      setChecking(false);
    }
  };

  const secondary = `h-9 rounded-xl px-[14px] text-5 font-medium transition ${secondaryNoticeButtonClass}`;
  const fallbackButton = payload?.fallbackUpdateLink ? (
    <button type="button" className={secondary} onClick={() => openLink(payload.fallbackUpdateLink)}>
      备用链接
    </button>
  ) : null;
  const updateButton = (
    <button
      ref={updateButtonRef}
      type="button"
      className={`h-9 rounded-xl px-4 text-5 font-medium ${primaryNoticeButtonClass(theme)}`}
      onClick={() => openLink(payload?.primaryUpdateLink)}
    >
      立即更新
    </button>
  );
  let buttons = null;
  if (payload?.mode === 'required') {
    buttons = (
      <>
        <button
          type="button"
          className={`${secondary} flex items-center gap-1.5 disabled:opacity-70`}
          disabled={checking}
          onClick={() => void recheck()}
        >
          <RefreshIcon size={13} className={checking ? 'animate-spin-slow' : ''} />
          {checking ? '检查中' : '重新检查'}
        </button>
        {fallbackButton}
        {updateButton}
      </>
    );
  } else if (payload?.mode === 'available') {
    buttons = (
      <>
        <button
          type="button"
          className={secondary}
          onClick={() => {
            setIgnoredUpdateVersion(payload.latestVersion);
            close();
          }}
        >
          忽略本次
        </button>
        <button type="button" className={secondary} onClick={close}>
          稍后提醒
        </button>
        {fallbackButton}
        {updateButton}
      </>
    );
  }

  return (
    <div className="flex h-full w-full justify-center p-1.5">
      <GlassNoticeCard
        cardRef={cardRef}
        maxWidthClass="max-w-[508px]"
        eyebrow="Update"
        title={view.title}
        themeName={themeName}
        icon={<Icon size={17} className={theme.icon} />}
        onDrag={startPopupDrag}
        className="self-start"
        footer={buttons === null ? undefined : <div className="flex flex-wrap justify-end gap-2">{buttons}</div>}
      >
        <div className="space-y-3">
          <p className="break-words text-5 leading-6">{view.sentence}</p>
          {view.notesHeading !== null && notes.length > 0 && (
            <div>
              <div className="text-4 font-medium uppercase tracking-[0.14em] text-slate-400">{view.notesHeading}</div>
              {/* A focus stop of its own, so the arrows and the page keys scroll the notes. */}
              <ul
                tabIndex={0}
                aria-label={view.notesHeading}
                className="glass-scrollbar mt-2 max-h-[188px] space-y-2 overflow-y-auto rounded-2xl pr-1"
              >
                {notes.map((note, index) => (
                  <li
                    key={index}
                    className="flex items-start gap-2 rounded-2xl border border-white/50 bg-white/[0.44] px-3 py-2 shadow-[inset_0_1px_0_rgba(255,255,255,0.55)]"
                  >
                    <span className="mt-2.5 h-1.5 w-1.5 shrink-0 rounded-full bg-slate-400/70" />
                    <span className="break-words text-5 leading-6 text-slate-700">{note}</span>
                  </li>
                ))}
              </ul>
            </div>
          )}
          {payload?.errorMessage ? (
            <div className="rounded-2xl border border-amber-200/80 bg-amber-50/[0.88] px-3 py-2 text-5 leading-6 text-amber-800 shadow-[inset_0_1px_0_rgba(255,255,255,0.56)]">
              最近一次检查提示：
              <OutsideText text={payload.errorMessage} />
            </div>
          ) : null}
        </div>
      </GlassNoticeCard>
    </div>
  );
}
