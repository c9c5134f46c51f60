// Lint of the web client: the layer, request (sockets included) and sign-out rules (see
// scripts/lint/layers.mjs), the house rules of the templates, and the
// TypeScript and Vue parsers. `npm run lint`.
import tseslint from 'typescript-eslint'
import pluginVue from 'eslint-plugin-vue'
import layers, { areaAutoImports } from './scripts/lint/layers.mjs'

const areaNames = [...areaAutoImports()].map(([name, area]) => ({
  name,
  message: `web/core knows no area: ${name} belongs to web/${area}. Let the area fill a registry of core instead.`,
}))

export default tseslint.config(
  { ignores: ['**/node_modules/**', '**/.nuxt/**', '**/.output/**', 'web/dist', 'web/static/**', 'build/**'] },
  {
    files: ['web/**/*.{ts,mts,vue}'],
    languageOptions: {
      parser: (await import('vue-eslint-parser')).default,
      parserOptions: { parser: tseslint.parser, extraFileExtensions: ['.vue'], sourceType: 'module', ecmaVersion: 'latest' },
    },
    plugins: { layers, vue: pluginVue, '@typescript-eslint': tseslint.plugin },
    linterOptions: { reportUnusedDisableDirectives: 'off' },
    rules: {
      'layers/imports': 'error',
      'layers/requests': 'error',
      'layers/sign-out': 'error',
      'layers/token-read': 'error',
      'layers/reply-shape': 'error',
      'vue/no-v-html': 'error',
    },
  },
  // Tests may look at the headers a request carried, sign out to set a scene,
  // look at the token a store holds, and type the replies they stage.
  { files: ['web/**/*.test.ts'], rules: { 'layers/requests': 'off', 'layers/sign-out': 'off', 'layers/token-read': 'off', 'layers/reply-shape': 'off' } },
  {
    files: ['web/core/**/*.{ts,mts,vue}'],
    ignores: ['web/core/**/*.test.ts'],
    rules: { 'no-restricted-globals': ['error', ...areaNames] },
  },
)
