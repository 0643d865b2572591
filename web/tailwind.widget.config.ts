import { fileURLToPath } from 'node:url';
import type { Config } from 'tailwindcss';
import base from './tailwind.config';
import { pageSources } from './page-sources';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The widget's sheet holds the utilities of the modules the widget loads only: it is the page always shown, and its
// whole load is kept small.
export default {
  ...base,
  content: [here('./windows/widget.html'), ...pageSources(here('./src/entries/widget.ts'))],
  // Words of those modules that read as utilities no widget element has: negated variables (`!grid`), property and
  // field names (`style.transform`, `contents`, `filters`) and words of comments (rounded, isolate, shadow, table).
  blocklist: [
    '!grid',
    '!hidden',
    'contents',
    'ease-in-out',
    'filter',
    'isolate',
    'rounded',
    'shadow',
    'table',
    'transform',
  ],
} satisfies Config;
