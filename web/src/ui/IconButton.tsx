import type { ReactNode, Ref } from 'react';
import { cn } from './cn';

// The main panel's two square icon buttons: bare in the header, on a grey tile in the detail view.
const looks = {
  bare: 'h-7 w-7 rounded-lg hover:bg-gray-100',
  tile: 'h-8 w-8 rounded-xl bg-gray-100 hover:bg-gray-200 disabled:opacity-60',
};

export interface IconButtonProps {
  /** The accessible name, and the tooltip unless one is given. */
  label: string;
  tooltip?: string;
  look: keyof typeof looks;
  onClick: () => void;
  disabled?: boolean;
  /** Overrides the look's colours. */
  className?: string;
  children: ReactNode;
  ref?: Ref<HTMLButtonElement>;
}

export function IconButton({ label, tooltip, look, onClick, disabled, className, children, ref }: IconButtonProps) {
  return (
    <button
      ref={ref}
      type="button"
      aria-label={label}
      title={tooltip ?? label}
      onClick={onClick}
      disabled={disabled}
      className={cn('interactive-bounce flex items-center justify-center text-gray-500', looks[look], className)}
    >
      {children}
    </button>
  );
}
