// The core area: boot, layout, session, request helpers and shared pieces.
export default defineNuxtConfig({
  imports: { dirs: ['stores'] },
  css: [
    'primevue/resources/themes/lara-light-purple/theme.css',
    'primevue/resources/primevue.min.css',
    'primeflex/primeflex.css',
    '@fortawesome/fontawesome-free/css/all.min.css',
    '@fontsource/inter/400.css',
    '@fontsource/inter/600.css',
  ],
  build: { transpile: ['primevue'] },
})
