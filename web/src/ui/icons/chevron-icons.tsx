import { lineIcon } from '../line-icon';

export const ChevronDownIcon = lineIcon('chevron-down', <path d="m6 9 6 6 6-6" />);
export const ChevronUpIcon = lineIcon('chevron-up', <path d="m18 15-6-6-6 6" />);
