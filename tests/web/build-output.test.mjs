// The built client's static files, read from .output/public.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, readdirSync, statSync } from 'node:fs'
import { join, relative } from 'node:path'
import { publicDir } from './lib/static-server.mjs'
import { deploymentFile } from './lib/paths.mjs'
import { parameterlessRoutes } from '../../web/pageRoutes.mjs'

const INDEX = 'index, follow, max-image-preview:large, max-snippet:-1, max-video-preview:-1'
const NOINDEX = 'noindex, nofollow'
const read = p => readFileSync(join(publicDir, p))
const settings = JSON.parse(readFileSync(deploymentFile, 'utf8')).web

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name)
    return statSync(full).isDirectory() ? walk(full) : [relative(publicDir, full)]
  })
}

// The moderator pages, as the route table reads them from the page files.
const admin = parameterlessRoutes().filter(r => r.startsWith('/user/admin/')).map(r => r.slice('/user/admin/'.length))
const expectedRobots = {
  '404.html': NOINDEX,
  '404/index.html': NOINDEX,
  'account/auth/index.html': NOINDEX,
  'subscription/confirmation/index.html': NOINDEX,
  'user/index.html': NOINDEX,
  ...Object.fromEntries(['dashboard', 'friends', 'gamerCard', 'library', 'messages', 'notifications', 'profile']
    .map(p => [`user/${p}/index.html`, NOINDEX])),
  ...Object.fromEntries(admin.map(p => [`user/admin/${p}/index.html`, NOINDEX])),
  'index.html': INDEX,
  '200.html': INDEX,
  ...Object.fromEntries(['about', 'activities', 'auth/callback', 'communication', 'communities', 'games',
    'genres-themes', 'guides', 'news', 'players', 'subscription', 'subscription/support-us', 'team-search', 'welcome']
    .map(p => [`${p}/index.html`, INDEX])),
}

test('one shell copy per parameterless route, each with its robots instruction', () => {
  const shells = walk(publicDir).filter(f => f.endsWith('.html')).sort()
  assert.equal(Object.keys(expectedRobots).length, 55)
  assert.deepEqual(shells, Object.keys(expectedRobots).sort())
  for (const [file, robots] of Object.entries(expectedRobots)) {
    const html = read(file).toString('utf8')
    const found = [...html.matchAll(/<meta name="robots" content="([^"]*)">/g)].map(m => m[1])
    assert.deepEqual(found, [robots], file)
  }
})

test('the shell copies differ only in their robots instruction and carry the settings and site blocks', () => {
  const strip = s => s.replace(/<meta name="robots"[^>]*>/, '').replace(/\[\{"prerenderedAt":1,"serverRendered":2\},\d+,false\]/, '')
  const root = read('index.html').toString('utf8')
  assert.equal(strip(read('user/library/index.html').toString('utf8')), strip(root))
  assert.deepEqual(read('200.html'), read('index.html'))
  assert.match(root, /<title>Норвалис<\/title>/)
  assert.match(root, /<div id="__nuxt"><\/div><div id="teleports"><\/div><script>window\.__NUXT_SITE_CONFIG__=/)
  assert.match(root, /data-ssr="false" id="__NUXT_DATA__">\[\{"prerenderedAt":1,"serverRendered":2\},\d+,false\]/)
  const site = JSON.parse(/window\.__NUXT_SITE_CONFIG__=(\{.*?\})<\/script>/.exec(root)[1])
  assert.deepEqual(site, { name: 'Норвалис', description: 'Твой приватный уголок Геймера и публичные сообщества', url: settings.frontUrl, defaultLocale: 'ru', env: 'production' })
  for (const key of ['apiBase', 'cdnUrl', 'fakeUrl', 'frontUrl', 'infoUrl', 'ssoProfileUrl', 'vapidPublicKey']) {
    assert.ok(root.includes(`${key}:${JSON.stringify(settings[key])}`), key)
  }
  assert.ok(!root.includes('androidCertFingerprint'), 'build-time settings stay out of the page')
})

test('sitemap.xml lists the 15 public addresses in order; robots.txt bars nothing and names it', () => {
  const sitemap = read('sitemap.xml').toString('utf8')
  assert.ok(sitemap.startsWith('<?xml version="1.0" encoding="UTF-8"?><?xml-stylesheet type="text/xsl" href="/__sitemap__/style.xsl"?>'))
  const locs = [...sitemap.matchAll(/<loc>([^<]*)<\/loc>/g)].map(m => m[1])
  assert.deepEqual(locs, ['/', '/about', '/activities', '/communication', '/communities', '/games', '/genres-themes',
    '/guides', '/news', '/players', '/subscription', '/team-search', '/welcome', '/auth/callback',
    '/subscription/support-us'].map(p => settings.frontUrl + p))
  assert.match(read('__sitemap__/style.xsl').toString('utf8'), /<h1>Норвалис<\/h1>/)
  const robots = read('robots.txt').toString('utf8').split('\n')
  assert.deepEqual(robots.slice(1, 5), ['User-agent: *', 'Disallow: ', '', `Sitemap: ${settings.frontUrl}/sitemap.xml`])
  assert.match(robots[0], /^#/)
  assert.match(robots[5], /^#/)
})

test('both build manifests name the build of the settings block', () => {
  const buildId = /buildId:"([0-9a-f-]{36})"/.exec(read('index.html').toString('utf8'))[1]
  const latest = JSON.parse(read('_nuxt/builds/latest.json'))
  const meta = JSON.parse(read(`_nuxt/builds/meta/${buildId}.json`))
  assert.equal(latest.id, buildId)
  assert.equal(meta.id, buildId)
  assert.deepEqual(meta.prerendered, [])
  assert.equal(typeof latest.timestamp, 'number')
})

test('the app-links statement names the Android app with an upper-case SHA-256 fingerprint', () => {
  const [statement, ...rest] = JSON.parse(read('.well-known/assetlinks.json'))
  assert.equal(rest.length, 0)
  assert.deepEqual(statement.relation, ['delegate_permission/common.handle_all_urls'])
  assert.equal(statement.target.namespace, 'android_app')
  assert.equal(statement.target.package_name, 'com.norvalis.app')
  assert.equal(statement.target.sha256_cert_fingerprints.length, 1)
  assert.match(statement.target.sha256_cert_fingerprints[0], /^[0-9A-F]{2}(:[0-9A-F]{2}){31}$/)
})

function imageInfo(bytes) {
  if (bytes.subarray(1, 4).toString() === 'PNG') return { kind: 'png', width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) }
  if (bytes[0] === 0xff && bytes[1] === 0xd8) {
    for (let i = 2; i < bytes.length;) {
      const marker = bytes[i + 1]
      if (marker === 0xc0 || marker === 0xc2) {
        return { kind: marker === 0xc2 ? 'progressive jpeg' : 'jpeg', height: bytes.readUInt16BE(i + 5), width: bytes.readUInt16BE(i + 7) }
      }
      i += 2 + bytes.readUInt16BE(i + 2)
    }
  }
  if (bytes.readUInt16BE(0) === 0 && bytes.readUInt16LE(2) === 1) {
    return { kind: 'ico', count: bytes.readUInt16LE(4), width: bytes[6] || 256, height: bytes[7] || 256, bpp: bytes.readUInt16LE(12) }
  }
  return { kind: 'unknown' }
}

test('pictures and icons have the sizes the pages and the shell expect', () => {
  const cases = [
    ['favicon.ico', { kind: 'ico', count: 1, width: 32, height: 32, bpp: 32 }],
    ['logo-small.png', { kind: 'png', width: 500, height: 500 }],
    ['logo_no_bg.png', { kind: 'png', width: 500, height: 500 }],
    ['img/no_image.png', { kind: 'png', width: 224, height: 299 }],
    ['img/logo-noback.png', { kind: 'png', width: 342, height: 446 }],
    ['img/walls/7.jpeg', { kind: 'progressive jpeg', width: 2500, height: 1875 }],
    ['img/walls/7-1216.jpeg', { kind: 'jpeg', width: 1621, height: 1216 }],
    ['img/nintendo.png', { kind: 'png', width: 64, height: 64 }],
    ['img/epic_games.png', { kind: 'png', width: 64, height: 64 }],
    ['img/ubisoft.png', { kind: 'png', width: 256, height: 256 }],
  ]
  for (const [file, expected] of cases) assert.deepEqual(imageInfo(read(file)), expected, file)
})

test('the entry style sheet carries the two Inter variable faces and the kit theme', () => {
  const entry = /href="\/_nuxt\/(entry\.[^"]+\.css)"/.exec(read('index.html').toString('utf8'))[1]
  const css = read(`_nuxt/${entry}`).toString('utf8')
  const faces = [...css.matchAll(/@font-face\{([^}]*)\}/g)].map(m => m[1]).filter(f => f.includes('Inter var'))
  assert.equal(faces.length, 2)
  for (const face of faces) {
    assert.match(face, /font-weight:100 900/)
    assert.match(face, /font-display:swap/)
  }
  assert.match(css, /--primary-color:#8b5cf6/)
  const interFiles = walk(join(publicDir, '_nuxt')).filter(f => /inter/i.test(f))
  assert.equal(interFiles.length, 2, interFiles.join(', '))
})
