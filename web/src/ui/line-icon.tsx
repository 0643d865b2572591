import type { ReactNode } from 'react';

export interface LineIconProps {
  /** Rendered width and height in pixels. */
  size?: number;
  className?: string;
}

export type LineIcon = (props: LineIconProps) => ReactNode;

/**
 * Makes a line icon: drawn on a 24-unit grid with a 2-unit stroke in the current text colour, round caps and
 * joins, no fill. The drawing is decoration; the control that holds an icon carries the accessible name.
 */
export function lineIcon(name: string, drawing: ReactNode): LineIcon {
  function Icon({ size = 24, className }: LineIconProps) {
    return (
      <svg
        xmlns="http://www.w3.org/2000/svg"
        width={size}
        height={size}
        viewBox="0 0 24 24"
        fill="none"
        stroke="currentColor"
        strokeWidth={2}
        strokeLinecap="round"
        strokeLinejoin="round"
        className={className}
        aria-hidden="true"
        focusable="false"
        data-icon={name}
      >
        {drawing}
      </svg>
    );
  }
  Icon.displayName = name;
  return Icon;
}
