// Rules of the public catalogue page: its four sections and the meta line of a card.
import { readList } from '#core/utils/records'
import { formatCompactNumber } from '#core/utils/format'
import type { CatalogueGame, CataloguePlace, CatalogueSection } from '../types/catalogue'

/** In the order the page shows them. */
export const CATALOGUE_SECTIONS: readonly CatalogueSection[] = [
  { key: 'recent', list: 'groups-game-recent', title: 'Свежие поступления', description: 'Игры, которые чаще всего добавляют в коллекции в последние дни.' },
  { key: 'top', list: 'groups-game-popular', title: 'Популярно у сообщества', description: 'Рекомендации, составленные по активности игроков Норвалиса.' },
  { key: 'hours', list: 'groups-game-most-played', title: 'Игры на долгие вечера', description: 'Проекты, в которых комьюнити проводит больше всего часов.' },
  { key: 'rating', list: 'groups-game-rating', title: 'Лучшие по отзывам', description: 'Игры с уверенными оценками и высоким вовлечением.' },
]

/** The order the lists are asked for; the page still shows them in its own. */
export const CATALOGUE_LOAD_ORDER = ['top', 'recent', 'rating', 'hours'] as const

export const SECTION_CARDS = 8
export const MIN_SEARCH_LENGTH = 2

const count = (value: unknown): number => {
  const n = Number(value)
  return Number.isFinite(n) ? n : 0
}

/** "1000 игроков", "1.0K игроков" above 1000 (as formatCompactNumber writes it), "" for none. */
export function formatPlayerCount(value: unknown): string {
  const n = count(value)
  if (n === 0) return ''
  if (n > 1000) return `${formatCompactNumber(n)} игроков`
  return `${n} игроков`
}

/** The line under a card's title; "" leaves it out. Hours and ratings as delivered. */
export function catalogueMetaLine(game: CatalogueGame, place: CataloguePlace): string {
  switch (place) {
    case 'search':
      return formatPlayerCount(game.player_count)
    case 'recent':
    case 'top': {
      const players = formatPlayerCount(game.player_count)
      return players ? `${players} у нас в базе` : ''
    }
    case 'hours': {
      if (!count(game.total_hours)) return ''
      return count(game.total_players)
        ? `${game.total_hours} часов у ${game.total_players} игроков`
        : `${game.total_hours} часов наиграно`
    }
    case 'rating':
      return count(game.total_ratings) ? `${game.total_ratings} оценок от сообщества` : ''
  }
}

/** A reply that is not a list counts as an empty one; a member that is no record is skipped. */
export const catalogueList = (data: unknown): CatalogueGame[] => readList<CatalogueGame>(data)
