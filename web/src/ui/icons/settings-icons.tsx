import { lineIcon } from '../line-icon';

// Line icons of the settings, transfer and review views.

/** A shield with a tick. */
export const ShieldCheckIcon = lineIcon(
  'shield-check',
  <>
    <path d="M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z" />
    <path d="m9 12 2 2 4-4" />
  </>,
);

/** An arrow up out of a tray. */
export const UploadIcon = lineIcon(
  'upload',
  <>
    <path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4" />
    <path d="m17 8-5-5-5 5" />
    <path d="M12 3v12" />
  </>,
);

/** An arrow down into a tray. */
export const DownloadIcon = lineIcon(
  'download',
  <>
    <path d="M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4" />
    <path d="m7 10 5 5 5-5" />
    <path d="M12 15V3" />
  </>,
);

/** A QR code: three finder squares and a few modules. */
export const QrCodeIcon = lineIcon(
  'qr-code',
  <>
    <rect x="3" y="3" width="7" height="7" rx="1" />
    <rect x="14" y="3" width="7" height="7" rx="1" />
    <rect x="3" y="14" width="7" height="7" rx="1" />
    <path d="M14 14h3v3h-3z" />
    <path d="M21 14v.01" />
    <path d="M21 21h-4v-4" />
    <path d="M14 21v.01" />
  </>,
);

/** Two upright bars. */
export const PauseIcon = lineIcon(
  'pause',
  <>
    <rect x="6" y="4" width="4" height="16" rx="1" />
    <rect x="14" y="4" width="4" height="16" rx="1" />
  </>,
);

/** A triangle pointing right. */
export const PlayIcon = lineIcon('play', <path d="m6 3 14 9-14 9z" />);

/** A paper plane. */
export const SendIcon = lineIcon(
  'send',
  <>
    <path d="m22 2-7 20-4-9-9-4z" />
    <path d="M22 2 11 13" />
  </>,
);

/** A five-pointed star. */
export const StarIcon = lineIcon(
  'star',
  <path d="m12 2 3.09 6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01z" />,
);
