import { describe, expect, it } from 'vitest'
import { announceFirstRoute, type ManifestChunk } from './firstRoute'

function manifest(): Record<string, ManifestChunk> {
  return {
    'entry.js': { file: 'E.js', isEntry: true, imports: ['_shared.js'], dynamicImports: ['_L.js', 'mw.ts', '_other-layout.js'], css: ['entry.css'], preload: true, prefetch: true },
    '_shared.js': { file: 'S.js', preload: true, prefetch: true },
    '_L.js': { file: 'L.js', name: 'default', isDynamicEntry: true, imports: ['entry.js', '_l-dep.js'], css: ['default.css'], preload: true, prefetch: true },
    '_other-layout.js': { file: 'O.js', name: 'game', isDynamicEntry: true, imports: ['entry.js'], preload: true, prefetch: true },
    '_l-dep.js': { file: 'D.js', preload: true, prefetch: true },
    'index.vue': { file: 'I.js', src: 'index.vue', isDynamicEntry: true, imports: ['entry.js'], preload: true, prefetch: true },
    'auth.vue': { file: 'A.js', src: 'auth.vue', isDynamicEntry: true, imports: ['entry.js', '_a-dep.js'], css: ['auth.css'], preload: true, prefetch: true },
    '_a-dep.js': { file: 'AD.js', imports: ['_l-dep.js'], preload: true, prefetch: true },
    'mw.ts': { file: 'M.js', src: 'mw.ts', isDynamicEntry: true, imports: ['entry.js'], preload: true, prefetch: true },
    'game.vue': { file: 'G.js', src: 'game.vue', isDynamicEntry: true, imports: ['entry.js', '_g-dep.js'], preload: true, prefetch: true },
    '_g-dep.js': { file: 'GD.js', preload: true, prefetch: true },
  }
}

const route = { modules: ['index.vue', 'auth.vue', 'mw.ts'], layout: 'default' }

describe('announceFirstRoute', () => {
  it('puts the pages, middleware and layout with their imports beside the entry, and prefetches nothing', () => {
    const m = manifest()
    const chunks = announceFirstRoute(m, route)
    expect(new Set(chunks)).toEqual(new Set(['index.vue', 'auth.vue', '_a-dep.js', '_l-dep.js', 'mw.ts', '_L.js']))
    expect(m['entry.js'].imports).toEqual(expect.arrayContaining(['_shared.js', ...chunks]))
    expect(Object.values(m).filter(c => c.prefetch)).toEqual([])
    for (const id of chunks) expect(m[id].preload).toBe(true)
    expect(m['entry.js'].imports).not.toContain('game.vue')
    expect(m['entry.js'].imports).not.toContain('_other-layout.js')
  })

  it('takes a layout chunk that has its file as source, not a page of the same name', () => {
    const m = manifest()
    const layout = { ...m['_L.js'], src: 'layouts/default.vue' }
    delete m['_L.js']
    m['entry.js'].dynamicImports = ['pages/default.vue', 'layouts/default.vue', 'mw.ts']
    m['pages/default.vue'] = { file: 'P.js', name: 'default', src: 'pages/default.vue', isDynamicEntry: true, imports: ['entry.js'] }
    m['layouts/default.vue'] = layout
    const chunks = announceFirstRoute(m, route)
    expect(chunks).toContain('layouts/default.vue')
    expect(chunks).not.toContain('pages/default.vue')
  })

  it.each([
    ['a page', { modules: ['index.vue', 'missing.vue'], layout: 'default' }, /missing\.vue/],
    ['the layout', { modules: ['index.vue'], layout: 'gone' }, /layout "gone"/],
  ])('fails the build when %s of the first route is not in it', (_what, r, message) => {
    expect(() => announceFirstRoute(manifest(), r)).toThrow(message)
  })
})
