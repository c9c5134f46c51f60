// The family of sibling projects on the landing page and the waits API's record.

export type ProjectStatus = 'live' | 'beta' | 'soon' | 'wip' | 'invite'

export interface EcosystemProject {
  // The key in the waits API; an entry without it has no wait button.
  slug?: string
  // Unique: the card's key and its picture's alternative text.
  title: string
  // A picture among the static files; without it the card shows `icon`.
  logo?: string
  icon: string
  status: ProjectStatus
  statusLabel: string
  text: string
  cta?: string
  ctaHref?: string
  // "#" and six hexadecimal digits.
  forceAccent?: string
  action?: 'support'
}

// One project as the current visitor sees it.
export interface EcosystemWait {
  mine: boolean
  count: number
}

// Project slug to its record; a missing slug is not awaited, with no count.
export type WaitMap = Record<string, EcosystemWait>
