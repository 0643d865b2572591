import { lineIcon } from '../line-icon';

/** Two arrows circling each other. */
export const RefreshIcon = lineIcon(
  'refresh',
  <>
    <path d="M21 12a9 9 0 0 0-15.36-6.36L3 8" />
    <path d="M3 3v5h5" />
    <path d="M3 12a9 9 0 0 0 15.36 6.36L21 16" />
    <path d="M16 16h5v5" />
  </>,
);

/** An upward arrow in a circle. */
export const ArrowUpCircleIcon = lineIcon(
  'arrow-up-circle',
  <>
    <circle cx="12" cy="12" r="10" />
    <path d="m16 12-4-4-4 4" />
    <path d="M12 16V8" />
  </>,
);
