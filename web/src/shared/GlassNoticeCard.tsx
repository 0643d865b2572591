import { dragRegion } from '../lib/bridge';
import type { MouseEvent, ReactNode, Ref } from 'react';

export type NoticeThemeName = 'info' | 'warning' | 'danger';

export interface NoticeTheme {
  accent: string;
  iconWrap: string;
  icon: string;
  card: string;
  content: string;
  button: string;
}

const themes: Record<NoticeThemeName, NoticeTheme> = {
  info: {
    accent: 'bg-[linear-gradient(90deg,rgba(96,165,250,0.95)_0%,rgba(59,130,246,0.82)_55%,rgba(34,211,238,0.72)_100%)]',
    iconWrap: 'bg-[linear-gradient(180deg,rgba(239,246,255,0.88),rgba(219,234,254,0.62))] text-blue-600',
    icon: 'text-blue-600',
    card: 'bg-[linear-gradient(180deg,rgba(255,255,255,0.9),rgba(241,245,249,0.74))]',
    content: 'bg-white/[0.52]',
    button:
      'bg-[linear-gradient(180deg,rgba(37,99,235,0.96),rgba(29,78,216,0.92))] shadow-[0_10px_20px_rgba(37,99,235,0.22)]',
  },
  warning: {
    accent: 'bg-[linear-gradient(90deg,rgba(251,191,36,0.96)_0%,rgba(245,158,11,0.84)_55%,rgba(251,191,36,0.72)_100%)]',
    iconWrap: 'bg-[linear-gradient(180deg,rgba(255,251,235,0.9),rgba(254,243,199,0.66))] text-amber-600',
    icon: 'text-amber-600',
    card: 'bg-[linear-gradient(180deg,rgba(255,255,255,0.9),rgba(255,247,237,0.74))]',
    content: 'bg-white/[0.54]',
    button:
      'bg-[linear-gradient(180deg,rgba(245,158,11,0.96),rgba(217,119,6,0.92))] shadow-[0_10px_20px_rgba(245,158,11,0.2)]',
  },
  danger: {
    accent:
      'bg-[linear-gradient(90deg,rgba(251,113,133,0.96)_0%,rgba(244,63,94,0.84)_55%,rgba(251,113,133,0.72)_100%)]',
    iconWrap: 'bg-[linear-gradient(180deg,rgba(255,241,242,0.9),rgba(255,228,230,0.66))] text-rose-600',
    icon: 'text-rose-600',
    card: 'bg-[linear-gradient(180deg,rgba(255,255,255,0.9),rgba(255,241,242,0.74))]',
    content: 'bg-white/[0.54]',
    button:
      'bg-[linear-gradient(180deg,rgba(225,29,72,0.96),rgba(190,24,93,0.92))] shadow-[0_10px_20px_rgba(225,29,72,0.22)]',
  },
};

/** The theme of a notice; anything but "warning" or "danger" is "info". */
export function resolveNoticeTheme(name?: string | null): NoticeTheme {
  return name === 'warning' || name === 'danger' ? themes[name] : themes.info;
}

/** The neutral glass style of a notice's secondary buttons. */
export const secondaryNoticeButtonClass =
  'border border-white/[0.55] bg-white/[0.58] text-slate-700 shadow-[inset_0_1px_0_rgba(255,255,255,0.72)] backdrop-blur-[12px] hover:bg-white/[0.72]';

/**
 * The primary button style of a theme, brightening under the pointer. Its focus ring stands off the button: on the
 * amber theme a ring against the button's own colour would hardly show.
 */
export function primaryNoticeButtonClass(theme: NoticeTheme): string {
  return `${theme.button} text-white transition hover:brightness-[1.04] focus-visible:outline-offset-2`;
}

export interface GlassNoticeCardProps {
  cardRef?: Ref<HTMLDivElement>;
  maxWidthClass?: string;
  eyebrow: ReactNode;
  title: ReactNode;
  themeName?: string | null;
  icon: ReactNode;
  onDrag?: (event: MouseEvent<HTMLDivElement>) => void;
  children?: ReactNode;
  footer?: ReactNode;
  /** Extra classes of the content box (a page may let it scroll). */
  contentClassName?: string;
  /** Extra classes of the card itself (a page may bound its height). */
  className?: string;
}

/** The themed glass card of the notice pop-ups. */
export function GlassNoticeCard({
  cardRef,
  maxWidthClass = 'max-w-[408px]',
  eyebrow,
  title,
  themeName = 'info',
  icon,
  onDrag,
  children,
  footer,
  contentClassName = '',
  className = '',
}: GlassNoticeCardProps) {
  const theme = resolveNoticeTheme(themeName);
  return (
    <div
      ref={cardRef}
      data-notice-card=""
      className={`relative flex w-full ${maxWidthClass} animate-pop-in flex-col overflow-hidden rounded-[20px] border border-white/[0.65] ${theme.card} shadow-[inset_0_1px_0_rgba(255,255,255,0.8)] backdrop-blur-[24px] ${className}`}
    >
      <div
        aria-hidden="true"
        className="pointer-events-none absolute inset-0 bg-[radial-gradient(circle_at_top,rgba(255,255,255,0.42)_0%,rgba(255,255,255,0.12)_34%,transparent_70%)]"
      />
      <div className={`relative h-[6px] w-full shrink-0 ${theme.accent}`} />
      <div {...dragRegion} className="relative h-[10px] w-full shrink-0" onMouseDown={onDrag} />
      <div className="relative flex min-h-0 flex-col px-5 pb-5 pt-2">
        <div className="flex shrink-0 items-start gap-3">
          <div
            className={`mt-[2px] flex h-10 w-10 shrink-0 items-center justify-center rounded-2xl border border-white/[0.65] ${theme.iconWrap} shadow-[inset_0_1px_0_rgba(255,255,255,0.78)] backdrop-blur-[4px]`}
          >
            {icon}
          </div>
          <div className="min-w-0">
            <div className="text-3 font-medium uppercase tracking-[0.16em] text-slate-400">{eyebrow}</div>
            <div className="mt-1 text-9 font-semibold text-slate-900">{title}</div>
          </div>
        </div>
        <div
          className={`mt-4 min-h-0 rounded-2xl border border-white/[0.55] px-4 py-3 text-slate-700 shadow-[inset_0_1px_0_rgba(255,255,255,0.6)] backdrop-blur-[12px] ${theme.content} ${contentClassName}`}
        >
          {children}
        </div>
        {footer !== undefined && (
          <div className="mt-4 flex shrink-0 items-center justify-end border-t border-white/[0.45] pt-4">{footer}</div>
        )}
      </div>
    </div>
  );
}
