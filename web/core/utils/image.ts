// Picture addresses delivered by the backend, made loadable.

export const NO_IMAGE_URL = '/img/no_image.png'

/**
 * A path on the backend gets the API origin in front; "http://" becomes
 * "https://"; anything that is not usable text gives the fallback unchanged.
 */
export function buildImageUrl<F = string>(path: unknown, fallback: F | string = NO_IMAGE_URL): string | F {
  if (typeof path !== 'string' || path === '') return fallback as F
  if (path.startsWith('http://')) return `https://${path.slice('http://'.length)}`
  if (path.startsWith('https://')) return path
  return `${configs().serverUrl}${path.startsWith('/') ? '' : '/'}${path}`
}

/** The picture of a secret achievement, from the deployment's settings. */
export function hiddenAchievementImageUrl(): string {
  try {
    const value = (useRuntimeConfig().public as Record<string, unknown>).hiddenAchievementImageUrl
    return typeof value === 'string' ? value : ''
  } catch {
    return ''
  }
}
