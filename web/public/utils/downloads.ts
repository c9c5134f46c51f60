// The ways to get the service as an app, in display order: the same tiles on
// every system, nothing hidden or reordered by the visitor's platform.

export const APP_ID = 'ru.nrvls.hub'
const RUSTORE = 'https://apps.rustore.ru'
const GOOGLE_PLAY = 'https://play.google.com'

export type DownloadGlyph = 'rustore' | 'google-play' | 'apk' | 'windows' | 'linux' | 'apple'

export interface DownloadTile {
  label: string
  // The hover title.
  title: string
  badge?: string
  href: string
  // Store pages open in a new tab; files download in the same window.
  newTab: boolean
  glyph: DownloadGlyph
}

// `site`: the public site's origin, which serves the files under /releases/.
export function downloadTiles(site: string): DownloadTile[] {
  return [
    { label: 'RuStore', title: 'RuStore — скоро', badge: 'скоро', href: `${RUSTORE}/app/${APP_ID}`, newTab: true, glyph: 'rustore' },
    { label: 'Google Play', title: 'Google Play — скоро', badge: 'скоро', href: `${GOOGLE_PLAY}/store/apps/details?id=${APP_ID}`, newTab: true, glyph: 'google-play' },
    { label: 'APK', title: 'APK', href: `${site}/releases/mobile/nrvls-latest.apk`, newTab: false, glyph: 'apk' },
    { label: 'Windows', title: 'Windows', href: `${site}/releases/desktop/nrvls-latest-x64-setup.exe`, newTab: false, glyph: 'windows' },
    { label: 'Linux', title: 'Linux', href: `${site}/releases/desktop/nrvls-latest-amd64.deb`, newTab: false, glyph: 'linux' },
    { label: 'Mac M1+', title: 'macOS Apple Silicon (M1+)', href: `${site}/releases/desktop/nrvls-latest-aarch64.dmg`, newTab: false, glyph: 'apple' },
    { label: 'Mac Intel', title: 'macOS Intel', href: `${site}/releases/desktop/nrvls-latest-x64.dmg`, newTab: false, glyph: 'apple' },
  ]
}

export const WEB_APP_TILE = { label: 'Норвалис Вэб', title: 'Установить Норвалис Вэб как PWA', badge: 'PWA' } as const
