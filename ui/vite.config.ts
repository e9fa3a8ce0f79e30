/// <reference types="vitest/config" />
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// Asset addresses from the root: the screens live at paths of their own ("/patients/<id>"), and
// both the desktop host's scheme and `quillary serve` answer any path with the page.
export default defineConfig({
  base: '/',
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
