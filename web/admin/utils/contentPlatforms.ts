// The platforms of the game-platform records: the choices of the filter and
// the brand icons of the three the panel knows by their exact titles.
import { ALL_CHOICE } from './listQuery'

export const PLATFORM_CHOICES = [
  { label: 'Все платформы', value: ALL_CHOICE },
  { label: 'Steam', value: 'Steam' },
  { label: 'PlayStation', value: 'PlayStation' },
  { label: 'Xbox', value: 'Xbox' },
] as const

const BRAND_ICONS: Readonly<Record<string, string>> = {
  Steam: 'fa-brands fa-steam',
  PlayStation: 'fa-brands fa-playstation',
  Xbox: 'fa-brands fa-xbox',
}

export const platformIcon = (title: unknown): string | null =>
  typeof title === 'string' && Object.hasOwn(BRAND_ICONS, title) ? BRAND_ICONS[title]! : null

export const isSteam = (title: unknown): boolean => title === 'Steam'
