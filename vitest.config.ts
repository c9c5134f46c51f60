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
  },
})
