// Line icons of the main panel's header, overview and detail view.
import { lineIcon } from '../line-icon';

export const HouseIcon = lineIcon(
  'house',
  <>
    <path d="M3 10.5 12 3l9 7.5" />
    <path d="M5 9.5V21h14V9.5" />
    <path d="M10 21v-6h4v6" />
  </>,
);
export const MinusIcon = lineIcon('minus', <path d="M5 12h14" />);
export const PinIcon = lineIcon(
  'pin',
  <>
    <path d="M9 4h6l-1 6 3 3H7l3-3z" />
    <path d="M12 16v5" />
  </>,
);
export const GearIcon = lineIcon(
  'gear',
  <>
    <circle cx="12" cy="12" r="3" />
    <path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z" />
  </>,
);
export const ArrowLeftIcon = lineIcon(
  'arrow-left',
  <>
    <path d="M19 12H5" />
    <path d="m12 19-7-7 7-7" />
  </>,
);
export const PlusIcon = lineIcon(
  'plus',
  <>
    <path d="M12 5v14" />
    <path d="M5 12h14" />
  </>,
);
export const SearchIcon = lineIcon(
  'search',
  <>
    <circle cx="11" cy="11" r="7" />
    <path d="m20 20-3.5-3.5" />
  </>,
);
export const GripIcon = lineIcon(
  'grip',
  <>
    <circle cx="9" cy="6" r="1" />
    <circle cx="15" cy="6" r="1" />
    <circle cx="9" cy="12" r="1" />
    <circle cx="15" cy="12" r="1" />
    <circle cx="9" cy="18" r="1" />
    <circle cx="15" cy="18" r="1" />
  </>,
);
export const QuoteIcon = lineIcon(
  'quote',
  <>
    <path d="M21 12a8 8 0 0 1-11.6 7.1L4 20l1-4.4A8 8 0 1 1 21 12z" />
    <path d="M9 10v2.5M14 10v2.5" />
  </>,
);
export const BinIcon = lineIcon(
  'bin',
  <>
    <path d="M4 7h16" />
    <path d="M10 11v6M14 11v6" />
    <path d="M6 7l1 13h10l1-13" />
    <path d="M9 7V4h6v3" />
  </>,
);
export const GaugeIcon = lineIcon(
  'gauge',
  <>
    <path d="M4.9 19a9 9 0 1 1 14.2 0" />
    <path d="m12 14 4-5" />
  </>,
);
export const ClockIcon = lineIcon(
  'clock',
  <>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7v5l3 2" />
  </>,
);
export const LoaderIcon = lineIcon('loader', <path d="M12 3a9 9 0 1 0 9 9" />);
export const LayersIcon = lineIcon(
  'layers',
  <>
    <path d="m12 3 9 5-9 5-9-5z" />
    <path d="m3 13 9 5 9-5" />
  </>,
);
