// The wait-list page's rules: the visitor-kind filter keys and the shortened cookie.
import type { ProjectWaitRow, VisitorKind } from '../types/ecosystem'

export const VISITOR_KINDS: { label: string, value: VisitorKind }[] = [
  { label: 'Все', value: '' },
  { label: 'Только авторизованные', value: 'users' },
  { label: 'Только анон (cookie)', value: 'anon' },
]

// Both keys at once, so one choice is one read; an empty key is left out.
export const visitorKindFilter = (kind: VisitorKind): { only_users: string, only_anon: string } => ({
  only_users: kind === 'users' ? 'true' : '',
  only_anon: kind === 'anon' ? 'true' : '',
})

const COOKIE_SHOWN = 12

/** The first characters of an anonymous visitor's cookie id, always followed by "…". */
export const shortCookie = (cookie: unknown): string =>
  `${typeof cookie === 'string' ? cookie.slice(0, COOKIE_SHOWN) : ''}…`

export const isUserWait = (row: ProjectWaitRow): boolean =>
  row.user_id !== undefined && row.user_id !== null && row.user_id !== ''
