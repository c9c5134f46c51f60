import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'
import { fileURLToPath } from 'node:url'

export default defineConfig({
  plugins: [vue()],
  resolve: {
    alias: Object.fromEntries(['core', 'games', 'account', 'social', 'public', 'admin']
      .map(layer => [`#${layer}`, fileURLToPath(new URL(`./web/${layer}`, import.meta.url))])),
  },
  test: {
    environment: 'happy-dom',
    include: ['web/**/*.test.ts'],
    // The test script runs the unit tests beside the shell build: a file that
    // loads its modules afresh for each case can take more than the default
    // 5 s per case there without anything being wrong.
    testTimeout: 30000,
  },
})
