// The router's addresses, read from the page files of every area: the source
// of the prerendered shell copies and of the build-output test. Build time
// only (it reads the tree); a page's facts are in its area's pageTable.ts.
import { existsSync, readdirSync, statSync } from 'node:fs'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'

export const LAYERS = ['core', 'games', 'account', 'social', 'public', 'admin']
const WEB = fileURLToPath(new URL('.', import.meta.url))

/** @returns {string[]} the .vue files under `dir`, as paths relative to it */
function vueFiles(dir, prefix = '') {
  if (!existsSync(dir)) return []
  return readdirSync(dir).sort().flatMap((name) => {
    const path = join(dir, name)
    if (statSync(path).isDirectory()) return vueFiles(path, `${prefix}${name}/`)
    return name.endsWith('.vue') ? [`${prefix}${name}`] : []
  })
}

/** "user/admin/chat/index.vue" → "/user/admin/chat"; "index.vue" → "/". @param {string} file */
export function routeOfPageFile(file) {
  const segments = file.replace(/\.vue$/, '').split('/')
  if (segments.at(-1) === 'index') segments.pop()
  return `/${segments.join('/')}`
}

/** @returns {string[]} */
export function pageRoutes(web = WEB) {
  const files = LAYERS.flatMap(layer => vueFiles(join(web, layer, 'pages')))
  return [...new Set(files.map(routeOfPageFile))]
}

/** Every address without a path parameter gets a shell copy of its own. @returns {string[]} */
export function parameterlessRoutes(web = WEB) {
  return pageRoutes(web).filter(route => !route.includes('['))
}
