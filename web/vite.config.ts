import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// What the two builds of the pages share (npm run build runs this one, then vite.widget.config.ts).
export const pageBuild = {
  // The shell's web engine is Chromium 102.
  target: 'chrome102',
  cssTarget: 'chrome102',
  outDir: 'dist',
  // Chromium 102 has module preloading; the polyfill would only add code.
  modulePreload: { polyfill: false },
};

// A page's style sheet keeps the name of what it is, whichever module brings it.
export const assetFileNames = ({ names }: { names: string[] }) =>
  names.some((name) => name.endsWith('.css')) ? 'assets/styles-[hash][extname]' : 'assets/[name]-[hash][extname]';

// One entry per window page but the widget's; the key names the page's entry module in dist/assets.
const pages = {
  main: 'windows/index.html',
  update: 'windows/update.html',
  securityNotice: 'windows/security-notice.html',
  forceReminder: 'windows/force-reminder.html',
  lowBalanceAlert: 'windows/low-balance-alert.html',
};

export default defineConfig({
  plugins: [react()],
  build: {
    ...pageBuild,
    emptyOutDir: true,
    rolldownOptions: {
      input: pages,
      output: {
        // React, the bridge, the shared page helpers and the line-icon maker form the one module every page
        // preloads; a helper or package that only one page uses stays with that page, and the pop-ups' payload helper
        // gets a module of its own, so that the pages without pop-up payloads do not load it.
        codeSplitting: {
          groups: [
            {
              name: 'react-lib',
              test: /[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]|[\\/]src[\\/](lib[\\/](?!popup-payload\.)|styles[\\/][^/\\]*\.ts$|ui[\\/]line-icon\.)/,
              minShareCount: 2,
            },
          ],
        },
        assetFileNames,
      },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['tests/**/*.test.{ts,tsx}'],
  },
});
