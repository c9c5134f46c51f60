import { describe, expect, it } from 'vitest'
import type { HistoryEvent } from '../types/gamer'
import { formatEventDate, historyEventView } from './historyEvent'

const sentence = (event: HistoryEvent) => {
  const v = historyEventView({ game_title: 'Hades', ...event })
  return [v.before, v.title, v.after, v.hours === null ? '' : ` после ${v.hours} часов `].join('')
}

describe('a history event on its card', () => {
  it.each<[HistoryEvent, string, 'main' | 'compact', string | null]>([
    [{ event_type: 'game_finished' }, 'Hades завершена', 'main', 'fa-light fa-badge-check'],
    [{ event_type: 'platinum_earned' }, 'Hades идеально завершена', 'main', 'fa-light fa-trophy'],
    [{ event_type: 'game_started', total_hours: 12 }, 'Первый запуск Hades', 'compact', 'fa-light fa-play'],
    [{ event_type: 'game_paused', total_hours: 12 }, 'Hades поставлена на паузу после 12 часов ', 'compact', 'fa-light fa-pause'],
    [{ event_type: 'game_abandoned', total_hours: 0 }, 'Больше не вернётся в Hades', 'compact', 'fa-light fa-ban'],
    [{ total_hours: 3 }, 'Hades после 3 часов ', 'compact', null],
    [{ event_type: 'something_new' }, 'Hades', 'compact', null],
  ])('%j reads %j', (event, text, style, icon) => {
    const view = historyEventView({ game_title: 'Hades', ...event })
    expect(sentence(event)).toBe(text)
    expect(view.style).toBe(style)
    expect(view.statusIcon?.icon ?? null).toBe(icon)
  })

  it.each<[string | null | undefined, string | null]>([
    ['Steam', 'fa-brands fa-steam'], ['PlayStation', 'fa-brands fa-playstation'], ['Xbox', 'fa-brands fa-xbox'],
    ['Nintendo', ''], ['steam', ''], ['', null], [undefined, null],
  ])('the platform %j: icon %j', (platform, icon) => {
    expect(historyEventView({ platform }).platformIcon).toBe(icon)
  })

  it('notes: the rating words in the main style, the reason in the compact one', () => {
    const both = { game_rating_description: 'круто', game_rating_pohavala_description: 'похвала', game_not_finish_reason: 'скучно' }
    expect(historyEventView({ event_type: 'game_finished', ...both }).notes).toEqual(['круто', 'похвала'])
    expect(historyEventView({ event_type: 'game_abandoned', ...both }).notes).toEqual(['скучно'])
    expect(historyEventView({ event_type: 'game_finished', game_rating_description: '' }).notes).toEqual([])
  })

  it.each<[HistoryEvent, string | null, boolean]>([
    [{ game_rating: 'rating_top', game_rating_pohavala: true }, 'fa-duotone fa-medal', true],
    [{ game_rating: 'rating_not_set' }, 'fa-duotone fa-face-meh-blank', false],
    [{ game_rating: '', game_rating_pohavala: true }, null, false],
    [{ game_rating_pohavala: true }, null, false],
  ])('rating %j', (event, icon, praise) => {
    const view = historyEventView(event)
    expect(view.rating?.icon ?? null).toBe(icon)
    expect(view.praise).toBe(praise)
  })

  it('dates in the short local form', () => {
    expect(formatEventDate('2024-03-05')).toBe('05.03.24')
    expect(formatEventDate(new Date(2024, 2, 5, 23, 30).toISOString())).toBe('05.03.24')
    expect(formatEventDate(undefined)).toBe('')
  })
})
