import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'
import { fileURLToPath } from 'node:url'

export default defineConfig({
  plugins: [vue()],
  resolve: { alias: { '#core': fileURLToPath(new URL('./web/core', import.meta.url)) } },
  test: {
    environment: 'happy-dom',
    include: ['web/**/*.test.ts', 'tests/web-unit/**/*.test.ts'],
  },
})
