// Serves the built client the way the desktop shell answers its window: the
// path itself, then with ".html", then with "/index.html", then the root shell,
// always with status 200. The shell's backend origin is pointed at the fixture,
// and the latest-build manifest follows the fixture's build id when one is set.
import { createServer } from 'node:http'
import { readFile, stat } from 'node:fs/promises'
import { join, extname, normalize } from 'node:path'
import { repoRoot, deploymentFile } from './paths.mjs'

export const publicDir = join(repoRoot, '.output/public')

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.png': 'image/png', '.jpeg': 'image/jpeg', '.jpg': 'image/jpeg', '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.txt': 'text/plain',
  '.xml': 'application/xml', '.xsl': 'application/xml',
}

async function fileAt(path) {
  try {
    if ((await stat(path)).isFile()) return path
  } catch {}
  return null
}

export async function resolvePath(pathname) {
  let decoded
  try { decoded = decodeURIComponent(pathname) } catch { decoded = pathname }
  const key = normalize(`/${decoded}`).replace(/\/+$/, '') || '/index.html'
  for (const candidate of [key, `${key}.html`, `${key}/index.html`, '/index.html']) {
    const found = await fileAt(join(publicDir, candidate))
    if (found && found.startsWith(publicDir)) return found
  }
  return null
}

// `settings` replaces further members of the shell's settings block.
export async function startStaticServer({ apiBase, fixtureState, settings = {} } = {}) {
  const shellSettings = JSON.parse(await readFile(deploymentFile, 'utf8')).web
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://static')
    if (url.pathname === '/_nuxt/builds/latest.json' && fixtureState?.buildId) {
      res.writeHead(200, { 'Content-Type': 'application/json' })
      return res.end(JSON.stringify({ id: fixtureState.buildId, timestamp: Date.now() }))
    }
    const file = await resolvePath(url.pathname)
    if (!file) { res.writeHead(500); return res.end('no shell') }
    let bytes = await readFile(file)
    if (file.endsWith('.html') && apiBase) {
      // Only the settings block names the backend; point it at the fixture.
      let text = bytes.toString('utf8')
      const values = { apiBase, cdnUrl: `${apiBase}/`, fakeUrl: `${apiBase}/`, ...settings }
      for (const [key, value] of Object.entries(values)) {
        text = text.replace(`${key}:${JSON.stringify(shellSettings[key])}`, `${key}:${JSON.stringify(value)}`)
      }
      bytes = Buffer.from(text)
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' })
    res.end(bytes)
  })
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve))
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(() => resolve()) }),
  }
}
