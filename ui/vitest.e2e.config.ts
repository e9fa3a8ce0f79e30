import { defineConfig } from 'vitest/config';

// The browser runs against a real `quillary serve`: one file at a time, in Node, with room for
// the server and Chromium to start on a busy machine.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.e2e.ts'],
    fileParallelism: false,
    testTimeout: 90_000,
    hookTimeout: 90_000,
  },
});
