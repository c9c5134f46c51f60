// Site identity from the shell's site block, and the head values built on it.
import type { LocationQuery } from 'vue-router'

export interface SiteIdentity {
  name: string
  description: string
  url: string
  defaultLocale: string
  env: string
}

const fallbackSite: SiteIdentity = {
  name: 'Норвалис',
  description: 'Твой приватный уголок Геймера и публичные сообщества',
  url: '',
  defaultLocale: 'ru',
  env: 'production',
}

export function siteIdentity(): SiteIdentity {
  const block = (globalThis as { __NUXT_SITE_CONFIG__?: Partial<SiteIdentity> }).__NUXT_SITE_CONFIG__
  return { ...fallbackSite, ...(block ?? {}) }
}

export const canonicalQueryWhitelist = ['page', 'sort', 'filter', 'search', 'q', 'category', 'tag']

// The site's address and the path, lower-cased, then the kept query keys by name.
export function canonicalUrl(siteUrl: string, path: string, query: LocationQuery): string {
  const base = (siteUrl.replace(/\/+$/, '') + path).toLocaleLowerCase('ru')
  const params = new URLSearchParams()
  for (const key of Object.keys(query).filter(k => canonicalQueryWhitelist.includes(k)).sort()) {
    const value = query[key]
    for (const v of Array.isArray(value) ? value : [value]) params.append(key, v ?? '')
  }
  const qs = params.toString()
  return qs ? `${base}?${qs}` : base
}

export function structuredData(site: SiteIdentity, pageUrl: string) {
  const siteUrl = site.url.replace(/\/+$/, '')
  return {
    '@context': 'https://schema.org',
    '@graph': [
      {
        '@id': `${siteUrl}/#website`,
        '@type': 'WebSite',
        'description': site.description,
        'inLanguage': site.defaultLocale,
        'name': site.name,
        'url': siteUrl,
      },
      {
        '@id': `${pageUrl}#webpage`,
        '@type': 'WebPage',
        'isPartOf': { '@id': `${siteUrl}/#website` },
        'inLanguage': site.defaultLocale,
        'url': pageUrl,
      },
    ],
  }
}
