// The request client is the only code that talks HTTP to the backend: no
// other source under web/ calls $fetch, fetch or useFetch, or writes an
// Authorization header. The socket clients read the token through accessToken().
import { readdirSync, readFileSync, statSync } from 'node:fs'
import { join, relative, resolve } from 'node:path'
import { describe, expect, it } from 'vitest'

// Tests run from the repository's root.
const WEB = resolve(process.cwd(), 'web')
const CLIENT = 'core/api/'
const SKIPPED = new Set(['.nuxt', '.output', 'node_modules', 'dist', 'static'])

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    if (SKIPPED.has(name)) return []
    const path = join(dir, name)
    if (statSync(path).isDirectory()) return sources(path)
    return /\.(ts|vue|mjs|js)$/.test(name) && !/\.test\.ts$/.test(name) ? [path] : []
  })
}

const FORBIDDEN: Array<[string, RegExp]> = [
  ['$fetch', /\$fetch\b/],
  ['fetch(', /(^|[^\w$.])fetch\s*\(/m],
  ['useFetch', /\buse(Lazy)?Fetch\b/],
  ['an Authorization header', /Authorization|Bearer /],
]

describe('requests to the backend', () => {
  const files = sources(WEB).map(path => [relative(WEB, path).split('\\').join('/'), path] as const)
    .filter(([name]) => !name.startsWith(CLIENT) && !name.startsWith('server/') && !name.startsWith('core/testing/'))

  it('the tree has sources to look at', () => {
    expect(files.length).toBeGreaterThan(50)
  })

  it.each(FORBIDDEN)('no source outside web/core/api uses %s', (_what, pattern) => {
    const offenders = files.filter(([, path]) => pattern.test(readFileSync(path, 'utf8'))).map(([name]) => name)
    expect(offenders).toEqual([])
  })
})
