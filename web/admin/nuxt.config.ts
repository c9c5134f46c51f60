// The admin area: its pages, components, composables and stores.
export default defineNuxtConfig({
  imports: { dirs: ['stores'] },
})
