/// <reference types="vitest/config" />
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// Relative asset addresses: the same build is served by the desktop host's own scheme and by
// `quillary serve`, and the page may be loaded under any path of either.
export default defineConfig({
  base: './',
  plugins: [react()],
  // The development server: `quillary --dev` loads the page from here and answers commands over
  // its bridge. In a browser, QUILLARY_SERVE=http://127.0.0.1:PORT sends the commands on to a
  // running `quillary serve` (open the page with its "#token=..." fragment).
  server: {
    port: 5182,
    strictPort: true,
    proxy: process.env.QUILLARY_SERVE
      ? { '/api': { target: process.env.QUILLARY_SERVE, changeOrigin: true } }
      : undefined,
  },
  build: { outDir: 'dist', emptyOutDir: true, sourcemap: false },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
