import type { ReactNode, Ref } from 'react';
import { dragRegion } from '../lib/bridge';
import { startPopupDrag } from '../lib/popup-window';

export interface AlertCardProps {
  cardRef: Ref<HTMLDivElement>;
  /** Maximum width and the surface's gradient. */
  className: string;
  /** Border and background of the icon tile. */
  iconTileClass: string;
  icon: ReactNode;
  eyebrow: string;
  eyebrowClass: string;
  title: ReactNode;
  /** A line under the title. */
  subtitle?: ReactNode;
  /** What stands at the header's right end. */
  aside?: ReactNode;
  children: ReactNode;
}

/** The light card of the security-notice and low-balance pop-ups: drag strip, icon, eyebrow and title. */
export function AlertCard(props: AlertCardProps) {
  return (
    <div className="flex h-full w-full justify-center p-1.5">
      <div
        ref={props.cardRef}
        className={`relative w-full animate-pop-in select-none self-start overflow-hidden rounded-3xl border border-white/70 shadow-[inset_0_1px_0_rgba(255,255,255,0.9)] backdrop-blur-[12px] ${props.className}`}
      >
        <div {...dragRegion} className="h-[10px] w-full" onMouseDown={startPopupDrag} />
        <div className="px-[14px] pb-[14px] pt-2">
          <div className="flex items-start justify-between gap-3">
            <div className="flex min-w-0 items-start gap-2.5">
              <div
                className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-[18px] border ${props.iconTileClass}`}
              >
                {props.icon}
              </div>
              <div className="min-w-0">
                <div className={`text-3 font-semibold uppercase tracking-[0.18em] ${props.eyebrowClass}`}>
                  {props.eyebrow}
                </div>
                <div className="mt-0.5 text-8 font-extrabold text-gray-900">{props.title}</div>
                {props.subtitle}
              </div>
            </div>
            {props.aside}
          </div>
          {props.children}
        </div>
      </div>
    </div>
  );
}
