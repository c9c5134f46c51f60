// The core area: boot, layout, session, request helpers and shared pieces.
import { fileURLToPath } from 'node:url'

export default defineNuxtConfig({
  imports: { dirs: ['stores'] },
  css: [
    'primevue/resources/themes/lara-light-purple/theme.css',
    'primevue/resources/primevue.min.css',
    'primeflex/primeflex.css',
    fileURLToPath(new URL('./assets/app.css', import.meta.url)),
  ],
  build: { transpile: ['primevue'] },
})
