/// <reference types="vitest/config" />
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// Relative asset addresses: the same build is served by the desktop host's own scheme and by
// `quillary serve`, and the page may be loaded under any path of either.
export default defineConfig({
  base: './',
  plugins: [react()],
  server: { port: 5182, strictPort: true },
  build: { outDir: 'dist', emptyOutDir: true, sourcemap: false },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
