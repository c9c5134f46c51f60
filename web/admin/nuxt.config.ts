// The admin area: the moderator panel's pages, its frame and request helper.
export default defineNuxtConfig({
  imports: { dirs: ['stores'] },
  // The frame's components serve every moderator page; its scripts are
  // imported by name, so they never join the client-wide auto-imports.
  components: { dirs: [{ path: './frame', extensions: ['vue'], pathPrefix: false }] },
})
