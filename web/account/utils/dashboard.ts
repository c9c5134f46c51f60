// Rules of the dashboard: the account summary that decides its cards, and the
// four strips of the player's games.
import type { AccountUser, SubscriptionInfo } from '#core/utils/account'
import type { UserGameRecord } from '#games'
import type { StripPath } from '../api/dashboard'

export interface AccountSummary {
  xbox_id: string
  ps_id: string
  steam_id: string
  xbox_error: string
  ps_error: string
  steam_error: string
  steam_key_error: string
  subscription_info: SubscriptionInfo | ''
}

export const emptySummary = (): AccountSummary => ({
  xbox_id: '', ps_id: '', steam_id: '', xbox_error: '', ps_error: '', steam_error: '', steam_key_error: '', subscription_info: '',
})

// Missing, null and empty all read as "". A value the backend sends as a
// number or a flag still counts as set.
function filled(value: unknown): string {
  if (value === undefined || value === null || value === '' || value === false) return ''
  return typeof value === 'string' ? value : String(value)
}

function subscriptionOf(value: unknown): SubscriptionInfo | '' {
  if (!value || typeof value !== 'object' || Object.keys(value).length === 0) return ''
  return value as SubscriptionInfo
}

export function accountSummary(user: AccountUser | null | undefined): AccountSummary {
  if (!user || typeof user !== 'object') return emptySummary()
  return {
    xbox_id: filled(user.xbox_id),
    ps_id: filled(user.ps_id),
    steam_id: filled(user.steam_id),
    xbox_error: filled(user.xbox_error),
    ps_error: filled(user.ps_error),
    steam_error: filled(user.steam_error),
    steam_key_error: filled(user.user_configs?.steam_key_error),
    subscription_info: subscriptionOf(user.subscription_info),
  }
}

/** The platforms whose last synchronisation failed, in the card's order. */
export function failedPlatforms(summary: AccountSummary): string[] {
  const names: [string, string][] = [['PlayStation', summary.ps_error], ['Xbox', summary.xbox_error], ['Steam', summary.steam_error]]
  return names.filter(([, error]) => error !== '').map(([name]) => name)
}

/** "Во время синхронизации PlayStation Steam произошла ошибка": each name followed by a blank. */
export const syncErrorSentence = (platforms: readonly string[]): string =>
  `Во время синхронизации ${platforms.map(name => `${name} `).join('')}произошла ошибка`

export interface DashboardCards {
  syncError: boolean
  steamKey: boolean
  connect: boolean
  ads: boolean
  adsShown: boolean
}

/**
 * Which cards stand, by the summary and whether the account read has ended.
 * A failed read says nothing of the platforms: no call to connect them.
 */
export function dashboardCards(summary: AccountSummary, read: boolean, failed = false): DashboardCards {
  return {
    syncError: failedPlatforms(summary).length > 0,
    steamKey: read && summary.steam_key_error !== '' && summary.steam_id !== '',
    connect: read && !failed && summary.xbox_id === '' && summary.ps_id === '' && summary.steam_id === '',
    ads: read,
    adsShown: read && summary.subscription_info === '',
  }
}

export interface StripRow {
  key: 'RecentGames' | 'PinnedGames' | 'RateThisGame' | 'WillPlayLater'
  path: StripPath
  title: string
  description: string
}

export const DASHBOARD_STRIPS: readonly StripRow[] = [
  {
    key: 'RecentGames',
    path: 'recent-games/',
    title: 'Последние запущенные игры',
    description: 'Быстрый доступ к недавно запущенным играм. Проверь достижения, напиши мнения, поставь статус и др',
  },
  { key: 'PinnedGames', path: 'pinned-games/', title: 'Закреплённые игры', description: 'Быстрый доступ к самым нужным тайтлам' },
  {
    key: 'RateThisGame',
    path: 'add-rating/',
    title: 'Оцени пройденные игры',
    description: 'если Норвалис зафиксировал прохождение игры, ты получаешь возможность выставить игре свой рейтинг',
  },
  {
    key: 'WillPlayLater',
    path: 'will-play-later/',
    title: 'Вернёшься когда-нибудь?',
    description: 'Эти игры без запуска более двух недель. Пометь в карточке игры будешь ли ты её проходить позже. Мы поставим игру на паузу или же выставим метку "Не вернусь".',
  },
]

/** One row of cards at first: 8 on a wide screen, two rows of three on a phone. */
export const firstBatchSize = (isMobile: boolean): number => (isMobile ? 6 : 8)

export const STRIP_PLACEHOLDERS = 8

/** The card's marks come from the record itself, not from the preferences store. */
export function cardMarks(game: UserGameRecord): { pinned: boolean, hidden: boolean } {
  const configs = game.game_configs
  return { pinned: configs?.game_favorite === true, hidden: configs?.game_hidden === true }
}

/** Passed to every card of a strip. */
export const STRIP_CARD_SIZING: Readonly<Record<string, string>> = {
  '--game-card-width': '11.5%',
  '--game-card-gap': '0.5%',
  '--game-card-margin-bottom': '25px',
  '--game-card-tablet-width': '24%',
  '--game-card-tablet-gap': '1%',
  '--game-card-tablet-margin-bottom': '18px',
  '--game-card-mobile-width': '32.66%',
  '--game-card-mobile-gap': '0.335%',
  '--game-card-mobile-margin-bottom': '14px',
}
