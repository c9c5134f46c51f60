// The web client: one Nuxt application made of one layer per area, built as a
// single-page app whose output folder the desktop shell embeds.
import { copyFileSync, mkdirSync, readFileSync, writeFileSync, readdirSync } from 'node:fs'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { loadDeployment } from './deployment'
import { parameterlessRoutes } from './pageRoutes.mjs'
import { buildIconStylesheet } from './core/icons/build'
import { announceFirstRoute } from './core/bundling/firstRoute'
import { dropUnreferencedAtRules, dropUnusedEntryRules, dropUnusedRules, makeClassFilter, namesIn, wrapLaterPageImports } from './core/bundling/unusedCss'

const root = fileURLToPath(new URL('..', import.meta.url))
const deployment = loadDeployment()
const { androidCertFingerprint, supportEmail, legalName, legalRegistrationNumber, ...publicSettings } = deployment.web

// A fixed desktop browser, for device detection when the browser names none.
// The entry address "/" and the sign-in page it leads a visitor to: their code
// and styles load with the entry (the guard, a global middleware, is part of
// it already); every other page brings the rest of the styles.
const firstRouteModules = ['public/pages/index.vue', 'core/pages/account/auth.vue']

const defaultUserAgent = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36'

export default defineNuxtConfig({
  compatibilityDate: '2025-01-01',
  ssr: false,
  devtools: { enabled: false },
  telemetry: false,
  extends: ['./core', './games', './account', './social', './public', './admin'],
  dir: { public: 'static' },
  // Areas import core through this alias, never by a relative path out of their folder.
  // Another area only through its public entry (#games is web/games/index.ts).
  alias: Object.fromEntries(['core', 'games', 'account', 'social', 'public', 'admin']
    .map(layer => [`#${layer}`, fileURLToPath(new URL(`./${layer}`, import.meta.url))])),
  modules: ['@pinia/nuxt', '@nuxtjs/device', (_options, nuxt) => {
    if (nuxt.options.dev) return
    // The global style sheets (component kit theme, utility classes) keep only
    // the rules the built scripts can use; the first route's chunks come with the entry.
    nuxt.hook('build:manifest', (manifest) => {
      // The entry then imports the first route's chunks beside its own shared ones.
      announceFirstRoute(manifest, { modules: firstRouteModules, layout: 'default' })
      const entry = Object.values(manifest).find(chunk => chunk.isEntry)!
      const files = [entry, ...(entry.imports ?? []).map(id => manifest[id])]
        .map(chunk => chunk?.file?.replace(/^.*\//, '')).filter((file): file is string => !!file)
      dropUnusedEntryRules(manifest, join(nuxt.options.buildDir, 'dist/client', nuxt.options.app.buildAssetsDir),
        { files, assetsBase: nuxt.options.app.buildAssetsDir })
    })
    // Pages past the first route wait for the sheet that holds their rules.
    nuxt.hook('vite:extendConfig', (config, { isClient }) => {
      if (!isClient) return
      config.plugins?.push({
        name: 'norvalis:later-styles',
        enforce: 'pre',
        transform(code: string, id: string) {
          if (!id.includes('routes.mjs') || !code.includes('import(')) return
          return wrapLaterPageImports(code, firstRouteModules, fileURLToPath(new URL('./core/utils/laterStyles.ts', import.meta.url)))
        },
      })
    })
  }],
  app: {
    baseURL: '/',
    buildAssetsDir: '/_nuxt/',
    cdnURL: '',
    head: {
      title: 'Норвалис',
      style: [{ innerHTML: '@layer tailwind-base, primevue, tailwind-utilities;', tagPriority: -20 }],
      link: [
        { rel: 'apple-touch-icon', sizes: '180x180', href: '/logo-small.png' },
        { rel: 'apple-touch-icon', sizes: '192x192', href: '/logo-small.png' },
      ],
      meta: [
        { name: 'apple-mobile-web-app-capable', content: 'yes' },
        { name: 'apple-mobile-web-app-status-bar-style', content: 'default' },
        { name: 'apple-mobile-web-app-title', content: 'Норвалис Вэб' },
        { name: 'mobile-web-app-capable', content: 'yes' },
        { name: 'theme-color', content: '#ffffff' },
        { property: 'og:type', content: 'website' },
      ],
    },
  },
  runtimeConfig: {
    public: {
      ...publicSettings,
      'persistedState': { storage: 'cookies', debug: false, cookieOptions: {} },
      'primevue': { usePrimeVue: true, options: {} },
      'device': { enabled: true, refreshOnResize: false, defaultUserAgent } as Record<string, unknown>,
      'seo-utils': {
        canonicalQueryWhitelist: ['page', 'sort', 'filter', 'search', 'q', 'category', 'tag'],
        canonicalLowercase: true,
      },
      'nuxt-schema-org': { reactive: true, minify: true, identity: '' },
      'nuxt-robots': { sitemap: ['/sitemap.xml'] },
    },
    // Build-time only: written into the shell's site block and the static files.
    androidCertFingerprint,
    site: {
      name: 'Норвалис',
      description: 'Твой приватный уголок Геймера и публичные сообщества',
      url: deployment.web.frontUrl,
      defaultLocale: 'ru',
      env: 'production',
    },
  },
  // Deployment settings the pages read that are not part of the shell's settings block.
  appConfig: { supportEmail, legal: { name: legalName, registrationNumber: legalRegistrationNumber } },
  experimental: { appManifest: true, checkOutdatedBuildInterval: 3_600_000 },
  nitro: {
    output: { dir: `${root}.output` },
    prerender: {
      crawlLinks: false,
      // A shell copy for every page file's address without a path parameter.
      routes: [...parameterlessRoutes(), '/200.html', '/404.html', '/robots.txt', '/sitemap.xml', '/.well-known/assetlinks.json'],
    },
  },
  hooks: {
    // The icon layer: the free icon font under the addresses of the one the pages
    // were drawn with, and a style sheet that maps every class they use onto it.
    'nitro:build:public-assets': (nitro) => {
      const out = join(nitro.options.output.publicDir, 'fontawesome')
      const free = join(root, 'node_modules/@fortawesome/fontawesome-free')
      mkdirSync(join(out, 'css'), { recursive: true })
      mkdirSync(join(out, 'webfonts'), { recursive: true })
      for (const font of readdirSync(join(free, 'webfonts')).filter(f => f.endsWith('.woff2'))) {
        copyFileSync(join(free, 'webfonts', font), join(out, 'webfonts', font))
      }
      // Of the free set, only the icons the built scripts name.
      const scripts = join(nitro.options.output.publicDir, '_nuxt')
      const used = makeClassFilter(namesIn(readdirSync(scripts).filter(f => f.endsWith('.js'))
        .map(f => readFileSync(join(scripts, f), 'utf8'))))
      // and, of what is left, only the animations and faces it names.
      writeFileSync(join(out, 'css/all.min.css'), dropUnreferencedAtRules(buildIconStylesheet(
        readFileSync(join(free, 'css/all.min.css'), 'utf8'), css => dropUnusedRules(css, used))))
    },

    'nitro:init': (nitro) => {
      // The copy a static host answers for addresses without a file: the same bytes as the root's.
      nitro.hooks.hook('prerender:done', () => {
        const dir = nitro.options.output.publicDir
        copyFileSync(join(dir, 'index.html'), join(dir, '200.html'))
      })
    },
  },
  // Terser packs the scripts about 4% smaller than the default minifier; the
  // entry and the first route's chunks are what a first start waits for.
  vite: { build: { cssCodeSplit: true, minify: 'terser' } },
  devServer: { host: '127.0.0.1', port: 3021 },
})
