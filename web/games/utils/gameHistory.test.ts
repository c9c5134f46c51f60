import { describe, expect, it } from 'vitest'
import { timelineIcons, timelineLines } from './gameHistory'
import type { GameHistoryEntry } from '../types/gameDetails'

const date = (value: unknown) => `<${String(value)}>`
const icons = (entry: GameHistoryEntry) => timelineIcons(entry).map(i => i.className)
const lines = (entry: GameHistoryEntry) => timelineLines(entry, date).map(l => l.text)

describe('the game timeline', () => {
  it.each([
    ['a status with a launch', { status: 4, total_hours: 12 },
      ['status fa-light fa-snowflake', 'total_hours fa-solid fa-circle'], ['Заброшено ', 'запуск (наиграно: 12 часов)']],
    ['a launch of -1: the dot only', { total_hours: -1 }, ['total_hours fa-solid fa-circle'], []],
    ['a launch of 0: nothing', { total_hours: 0 }, [], []],
    ['a status outside 1 to 7', { status: 9 }, [], []],
    ['a titled note: its title', { note_type: 'minus', title: 'Баги' }, ['note_type fa-regular fa-face-angry'], ['Баги']],
    ['an untitled plus', { note_type: 'plus', title: '' }, ['note_type fa-regular fa-face-grin-hearts'], ['подмечен плюс']],
    ['an untitled plain note', { note_type: 'normal' }, ['note_type fa-solid fa-note-sticky'], ['оставлена заметка']],
    ['another type without a title: an empty line', { note_type: 'other' }, [], ['']],
    ['both dates', { last_played: '2024-01-02', timestamp: '2024-01-03' }, [], ['<2024-01-02>', '<2024-01-03>']],
    ['an empty entry', {}, [], []],
  ] as [string, GameHistoryEntry, string[], string[]][])('%s', (_, entry, expectedIcons, expectedLines) => {
    expect(icons(entry)).toEqual(expectedIcons)
    expect(lines(entry)).toEqual(expectedLines)
  })

  it('has its own wording and colours per status', () => {
    expect([1, 2, 3, 4, 5, 6, 7].map(status => timelineLines({ status }, date)[0])).toEqual([
      { kind: 'status', text: 'Не определено ', colour: '#6b6f76' },
      { kind: 'status', text: 'Играю', colour: '#088f26' },
      { kind: 'status', text: 'Пылится', colour: '#088f26' },
      { kind: 'status', text: 'Заброшено ', colour: '#55dfff' },
      { kind: 'status', text: 'На паузе ', colour: '#408ae5' },
      { kind: 'status', text: 'Не вернусь ', colour: '#c54e06' },
      { kind: 'status', text: 'Финишировал ', colour: '#088f26' },
    ])
    expect(timelineIcons({ status: 6 })[0]).toEqual({ className: 'status fa-solid fa-ban', colour: 'rgb(231, 86, 86)', size: 30 })
  })
})
