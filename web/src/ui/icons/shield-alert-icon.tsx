import { lineIcon } from '../line-icon';

/** A shield with an exclamation mark. */
export const ShieldAlertIcon = lineIcon(
  'shield-alert',
  <>
    <path d="M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z" />
    <path d="M12 8v4" />
    <path d="M12 16h.01" />
  </>,
);
