import { lineIcon } from '../line-icon';

/** A wallet with cards standing out of it. */
export const WalletCardsIcon = lineIcon(
  'wallet-cards',
  <>
    <rect x="3" y="3" width="18" height="18" rx="2" />
    <path d="M3 9a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2" />
    <path d="M3 11h3c.8 0 1.6.3 2.1.9l1.1.9c1.6 1.6 4.1 1.6 5.7 0l1.1-.9c.5-.5 1.3-.9 2.1-.9H21" />
  </>,
);

/** A pulse line. */
export const ActivityIcon = lineIcon('activity', <path d="M22 12h-4l-3 9L9 3l-3 9H2" />);
