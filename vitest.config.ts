import { defineConfig } from 'vitest/config'

export default defineConfig({
  test: {
    environment: 'happy-dom',
    include: ['web/**/*.test.ts', 'tests/web-unit/**/*.test.ts'],
  },
})
