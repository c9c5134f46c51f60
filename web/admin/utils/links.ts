// Addresses that moderator pages link to: the panel's own pages and the
// public game page, and the sites outside the service, whose addresses are
// deployment settings. Ids from replies become one encoded segment or query value.
import { pathSegment } from '#core/api'
import { runtimeSetting } from '#core/utils/configs'

const HTTP = /^https?:\/\//i

/** An account's page in the panel; null for an id that is not one segment. */
export function adminUserPath(id: unknown): string | null {
  const segment = pathSegment(id)
  return segment === null ? null : `/user/admin/users/${segment}`
}

/** A catalogue game's public page. */
export function gamePagePath(id: unknown): string | null {
  const segment = pathSegment(id)
  return segment === null ? null : `/games/${segment}`
}

/** Whether a text is an absolute http or https address (anything else is never linked). */
export function isHttpUrl(value: unknown): value is string {
  if (typeof value !== 'string' || !HTTP.test(value.trim())) return false
  try {
    const url = new URL(value.trim())
    return (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname !== ''
  } catch {
    return false
  }
}

const trimSlash = (text: string) => text.replace(/\/+$/, '')

/** The IGDB start page. */
export const igdbStartUrl = (): string => runtimeSetting('igdbUrl')

/** SteamDB's page of a Steam app: <site>/app/<id>/; null for an id that is not one segment. */
export function steamDbAppUrl(appId: unknown): string | null {
  const segment = pathSegment(appId)
  const site = runtimeSetting('steamDbUrl')
  return segment && site ? `${trimSlash(site)}/app/${segment}/` : null
}

/** A web search for a text, under the query key `q`. */
export function webSearchUrl(text: string): string | null {
  const site = runtimeSetting('webSearchUrl')
  if (!site || text.trim() === '') return null
  return `${site}${site.includes('?') ? '&' : '?'}${new URLSearchParams({ q: text.trim() })}`
}
