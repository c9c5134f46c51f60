// The game platforms an account links, always shown in one order.

export interface PlatformMark {
  code: 'steam' | 'ps' | 'xbox'
  label: string
  icon: string
}

const PLATFORMS: readonly PlatformMark[] = [
  { code: 'steam', label: 'Steam', icon: 'fa-brands fa-steam' },
  { code: 'ps', label: 'PlayStation', icon: 'fa-brands fa-playstation' },
  { code: 'xbox', label: 'Xbox', icon: 'fa-brands fa-xbox' },
]

/** Steam, PlayStation, Xbox, whatever order the codes come in; unknown codes are left out. */
export function linkedPlatforms(codes: unknown): PlatformMark[] {
  const list = Array.isArray(codes) ? codes : []
  return PLATFORMS.filter(p => list.includes(p.code))
}
