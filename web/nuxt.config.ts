// The web client: one Nuxt application made of one layer per area, built as a
// single-page app whose output folder the desktop shell embeds.
import { fileURLToPath } from 'node:url'
import { loadDeployment } from './deployment'

const root = fileURLToPath(new URL('..', import.meta.url))
const deployment = loadDeployment()

export default defineNuxtConfig({
  compatibilityDate: '2025-01-01',
  ssr: false,
  devtools: { enabled: false },
  telemetry: false,
  extends: ['./core', './games', './account', './social', './public', './admin'],
  dir: { public: 'static' },
  modules: ['@pinia/nuxt', 'pinia-plugin-persistedstate/nuxt'],
  piniaPluginPersistedstate: { storage: 'localStorage' },
  runtimeConfig: { public: { ...deployment.web } },
  nitro: { output: { dir: `${root}.output` } },
  devServer: { host: '127.0.0.1', port: 3021 },
})
