// Lint of the web client, its tests and scripts: typescript-eslint's and Vue's
// recommended sets, one formatter (the stylistic rules, which `--fix` writes),
// and on top the house rules: the layer, request (sockets included) and
// sign-out rules (see scripts/lint/layers.mjs) and the templates' own.
// `npm run lint`; `npx eslint --fix .` writes the layout.
import tseslint from 'typescript-eslint'
import pluginVue from 'eslint-plugin-vue'
import stylistic from '@stylistic/eslint-plugin'
import layers, { areaAutoImports } from './scripts/lint/layers.mjs'

const areaNames = [...areaAutoImports()].map(([name, area]) => ({
  name,
  message: `web/core knows no area: ${name} belongs to web/${area}. Let the area fill a registry of core instead.`,
}))

// What a file uses it imports, so that it reads the same under the framework
// and under the unit tests: the Vue APIs the framework would also hand out
// without an import line must come from 'vue'.
const vueApis = [
  'withCtx', 'withDirectives', 'withKeys', 'withMemo', 'withModifiers', 'withScopeId',
  'onActivated', 'onBeforeMount', 'onBeforeUnmount', 'onBeforeUpdate', 'onDeactivated',
  'onErrorCaptured', 'onMounted', 'onRenderTracked', 'onRenderTriggered', 'onServerPrefetch',
  'onUnmounted', 'onUpdated', 'computed', 'customRef', 'isProxy', 'isReactive', 'isReadonly',
  'isRef', 'markRaw', 'proxyRefs', 'reactive', 'readonly', 'ref', 'shallowReactive',
  'shallowReadonly', 'shallowRef', 'toRaw', 'toRef', 'toRefs', 'triggerRef', 'unref', 'watch',
  'watchEffect', 'watchPostEffect', 'watchSyncEffect', 'onWatcherCleanup', 'isShallow', 'effect',
  'effectScope', 'getCurrentScope', 'onScopeDispose', 'defineComponent', 'defineAsyncComponent',
  'resolveComponent', 'getCurrentInstance', 'h', 'inject', 'hasInjectionContext', 'nextTick',
  'provide', 'toValue', 'useModel', 'useAttrs', 'useCssModule', 'useSlots', 'useTransitionState',
  'useId', 'useTemplateRef', 'useShadowRoot', 'useCssVars',
].map(name => ({ name, message: `Import ${name} from 'vue': what a file uses, it imports.` }))

// The layout the tree is written in: two spaces, single quotes, no
// semicolons, `} else {` and `} catch {` on the closing brace's line.
const formatter = stylistic.configs.customize({ indent: 2, quotes: 'single', semi: false, braceStyle: '1tbs', arrowParens: false })

export default tseslint.config(
  {
    ignores: ['**/node_modules/**', '**/.nuxt/**', '**/.output/**', 'web/dist', 'build/**',
      // Written to break the house rules: their test lints them as files of web/.
      'tests/lint/fixtures/**'],
  },
  ...tseslint.configs.recommended,
  ...pluginVue.configs['flat/recommended'],
  formatter,
  {
    files: ['**/*.{js,mjs,ts,mts,vue}'],
    linterOptions: { reportUnusedDisableDirectives: 'off' },
    rules: {
      // The tree writes a table's rows several entries to a line inside a
      // multi-line list; the rule would put every entry on a line of its own.
      '@stylistic/list-style': 'off',
      // Short guards and handlers stay on one line
      // (`if (!file) { res.writeHead(404); return res.end() }`); the rule has no fixer.
      '@stylistic/max-statements-per-line': 'off',
      // Their fixes put an element's text on lines of its own, and Vue keeps a
      // space at each end of such a text: the page would show other texts.
      'vue/singleline-html-element-content-newline': 'off',
      'vue/multiline-html-element-content-newline': 'off',
      // One attribute a line would make the templates several times as long;
      // the tree keeps its tags dense, wrapped where they outgrow the line.
      'vue/max-attributes-per-line': 'off',
      // A timer started after the closures that cancel it stays a let: they may
      // read it before it is set.
      'prefer-const': ['error', { ignoreReadBeforeAssign: true }],
      // A rest pattern's siblings name what it leaves out of the copy.
      '@typescript-eslint/no-unused-vars': ['error', { ignoreRestSiblings: true }],
    },
  },
  {
    files: ['**/*.vue'],
    languageOptions: { parserOptions: { parser: tseslint.parser, extraFileExtensions: ['.vue'], sourceType: 'module', ecmaVersion: 'latest' } },
  },
  // A page's and a layout's name is its file's, which the route or the framework fixes.
  { files: ['web/**/pages/**/*.vue', 'web/**/layouts/*.vue', 'web/error.vue', 'web/app.vue'], rules: { 'vue/multi-word-component-names': 'off' } },
  {
    files: ['web/**/*.{ts,mts,vue}'],
    plugins: { layers },
    rules: {
      'layers/imports': 'error',
      'layers/requests': 'error',
      'layers/sign-out': 'error',
      'layers/token-read': 'error',
      'layers/reply-shape': 'error',
      'vue/no-v-html': 'error',
      'no-restricted-globals': ['error', ...vueApis],
      // The framework's own components (NuxtLink, NuxtPage, RouterLink …) are
      // global; every other component is imported where it is used.
      'vue/no-undef-components': ['error', { ignorePatterns: ['^Nuxt[A-Z]', '^nuxt-', '^RouterLink$', '^RouterView$', '^router-(link|view)$', '^ClientOnly$', '^client-only$'] }],
    },
  },
  // Tests may look at the headers a request carried, sign out to set a scene,
  // look at the token a store holds, and type the replies they stage.
  { files: ['web/**/*.test.ts'], rules: { 'layers/requests': 'off', 'layers/sign-out': 'off', 'layers/token-read': 'off', 'layers/reply-shape': 'off' } },
  {
    files: ['web/core/**/*.{ts,mts,vue}'],
    ignores: ['web/core/**/*.test.ts'],
    rules: { 'no-restricted-globals': ['error', ...vueApis, ...areaNames] },
  },
)
