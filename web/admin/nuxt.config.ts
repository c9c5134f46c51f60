// The admin area: the moderator panel's pages, its frame and request helper.
import { fileURLToPath } from 'node:url'

const scriptDirs = ['composables', 'utils'].map(dir => fileURLToPath(new URL(`./${dir}`, import.meta.url)))

export default defineNuxtConfig({
  imports: { dirs: ['stores'] },
  // The panel's components serve every moderator page; its scripts are
  // imported by name, so they never join the client-wide auto-imports
  // (their names would meet other areas', formatDate among them).
  components: { dirs: [{ path: './components', extensions: ['vue'], pathPrefix: false }] },
  hooks: {
    'imports:dirs': (dirs) => {
      for (let i = dirs.length - 1; i >= 0; i--) if (scriptDirs.includes(dirs[i].replace(/\/$/, ''))) dirs.splice(i, 1)
    },
  },
})
