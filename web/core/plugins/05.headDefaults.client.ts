// The head entries kept for every page: language, title template, description,
// robots, canonical address with Open Graph, and the structured-data graph.
import { computed } from 'vue'
import { InferSeoMetaPlugin } from 'unhead/plugins'
import { canonicalUrl, siteIdentity, structuredData } from '../utils/head'

export default defineNuxtPlugin(() => {
  const site = siteIdentity()
  const head = injectHead()
  head.use(InferSeoMetaPlugin())

  // The shell's own robots instruction becomes a head entry that a page may replace.
  const shellRobots = document.querySelector('meta[name="robots"]')
  const robots = shellRobots?.getAttribute('content') ?? ''
  shellRobots?.remove()

  const route = useRoute()
  const error = useError()
  const canonical = computed(() => (error.value ? undefined : canonicalUrl(site.url, route.path, route.query)))

  useHead({
    htmlAttrs: { lang: site.defaultLocale },
    titleTemplate: '%s %separator %siteName',
    templateParams: { separator: '|', siteName: site.name, site: site as unknown as Record<string, string>, siteUrl: site.url },
    meta: [
      { name: 'description', content: site.description, tagPriority: 'low' },
      ...(robots ? [{ name: 'robots', content: robots, tagPriority: 'low' as const }] : []),
      { property: 'og:site_name', content: site.name },
      { property: 'og:url', content: () => canonical.value },
    ],
    link: () => (canonical.value ? [{ rel: 'canonical', href: canonical.value }] : []),
    script: () => [{
      key: 'schema-org-graph',
      type: 'application/ld+json',
      textContent: JSON.stringify(structuredData(site, canonical.value ?? site.url + route.path)),
    }],
  }, { head })
})
