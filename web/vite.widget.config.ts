import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';
import { assetFileNames, pageBuild } from './vite.config.ts';

// The widget is on screen from start to end, so its whole load is kept small: one module of its own, holding React
// and only the parts of the shared helpers it calls, and a sheet of its own (src/styles/widget.css). The shared
// modules of the other pages carry what those pages call too. Runs after vite.config.ts, into the same folder.
export default defineConfig({
  plugins: [react()],
  build: {
    ...pageBuild,
    emptyOutDir: false,
    rolldownOptions: {
      input: { widget: 'windows/widget.html' },
      output: { assetFileNames },
    },
  },
});
