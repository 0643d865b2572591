import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// One entry per window page; the key names the page's entry module in dist/assets.
const pages = {
  main: 'windows/index.html',
  widget: 'windows/widget.html',
  update: 'windows/update.html',
  securityNotice: 'windows/security-notice.html',
  forceReminder: 'windows/force-reminder.html',
  lowBalanceAlert: 'windows/low-balance-alert.html',
};

export default defineConfig({
  plugins: [react()],
  build: {
    // The shell's web engine is Chromium 102.
    target: 'chrome102',
    cssTarget: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    // Chromium 102 has module preloading; the polyfill would only add code.
    modulePreload: { polyfill: false },
    rolldownOptions: {
      input: pages,
      output: {
        // React, the bridge, the shared page helpers and the line-icon maker form the one module every page preloads; a helper or
        // package that only one page uses stays with that page, and the pop-ups' payload helper gets a module of
        // its own, so the widget does not load it.
        codeSplitting: {
          groups: [
            {
              name: 'react-lib',
              test: /[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]|[\\/]src[\\/](lib[\\/](?!popup-payload\.)|styles[\\/]|ui[\\/]line-icon\.)/,
              minShareCount: 2,
            },
          ],
        },
        // The one style sheet, which comes with that module, keeps the name of what it is.
        assetFileNames: ({ names }) =>
          names.some((name) => name.endsWith('.css'))
            ? 'assets/styles-[hash][extname]'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['tests/**/*.test.{ts,tsx}'],
  },
});
