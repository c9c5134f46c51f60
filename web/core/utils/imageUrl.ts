// Picture addresses: backend references made absolute, and the client's own
// static pictures.
import { configs, runtimeSetting } from './configs'

export const noImageUrl = '/img/no_image.png'
export const logoNoBackUrl = '/img/logo-noback.png'

/**
 * A picture reference from the backend as a loadable address: "http://" becomes
 * "https://", "https://" stays, anything else is a path on the API origin.
 * Unusable input gives the fallback unchanged (callers pass null to draw a
 * letter or an icon instead).
 */
export function buildImageUrl<F = string>(path: unknown, fallback: F | string = noImageUrl): string | F {
  if (typeof path !== 'string' || path === '') return fallback as F
  if (path.startsWith('http://')) return `https://${path.slice('http://'.length)}`
  if (path.startsWith('https://')) return path
  return `${configs().serverUrl}${path.startsWith('/') ? '' : '/'}${path}`
}

/**
 * A picture's `error` handler: the client's own "no image" picture takes the
 * place of one that fails, rather than the engine's broken mark and a cut
 * alternative text. Set on the element itself, so a list of thousands holds
 * no state for it; a new address from the page replaces it as usual.
 */
export function showNoImage(event: Event): void {
  const picture = event.target as HTMLImageElement
  if (!picture.src.endsWith(noImageUrl)) picture.src = noImageUrl
}

/** The picture of a secret achievement, from the deployment's settings. */
export const hiddenAchievementImageUrl = (): string => runtimeSetting('hiddenAchievementImageUrl')
