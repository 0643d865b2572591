import { lineIcon } from '../line-icon';

/** A warning triangle with an exclamation mark. */
export const WarningTriangleIcon = lineIcon(
  'warning-triangle',
  <>
    <path d="M10.29 3.86 1.82 18a2 2 0 0 0 1.71 3h16.94a2 2 0 0 0 1.71-3L13.71 3.86a2 2 0 0 0-3.42 0z" />
    <path d="M12 9v4" />
    <path d="M12 17h.01" />
  </>,
);

/** A cross. */
export const CrossIcon = lineIcon(
  'cross',
  <>
    <path d="M18 6 6 18" />
    <path d="m6 6 12 12" />
  </>,
);
