import { describe, expect, it } from 'vitest'
import type { ApiFailure } from '#core/api'
import { defaultForm, previewRest, sendBlocked, sendErrorText, tickChannel, typeOptions } from './notificationConsole'
import type { NotificationTestBody } from '../types/notificationTest'

const form = (change: Partial<NotificationTestBody> = {}): NotificationTestBody => ({ ...defaultForm(), ...change })

describe('the send guard', () => {
  it.each([
    ['the defaults', form(), false, null, false],
    ['a send running', form(), true, null, true],
    ['no type', form({ type_code: '' }), false, null, true],
    ['a title of blanks', form({ title: '  \t' }), false, null, true],
    ['no channel', form({ channels: [] }), false, null, true],
    ['"specific" with a blank box', form({ audience: 'specific', user_query: ' ' }), false, null, true],
    ['"specific" with users', form({ audience: 'specific', user_query: '1, ivan' }), false, null, false],
    ['"all" unconfirmed', form({ audience: 'all' }), false, null, true],
    ['"all" confirmed', form({ audience: 'all', confirm_all_users: true }), false, null, false],
    ['a preview of 200', form({ audience: 'all', confirm_all_users: true }), false, { count: 200 }, false],
    ['a preview of 201', form({ audience: 'all', confirm_all_users: true }), false, { count: 201 }, true],
    ['a preview of 201 for "specific"', form({ audience: 'specific', user_query: 'a' }), false, { count: 201 }, true],
  ])('%s', (_, value, sending, preview, blocked) => {
    expect(sendBlocked(value, sending, preview)).toBe(blocked)
  })
})

describe('the channels', () => {
  it('go in the order they were ticked; unticking removes one, a second tick adds nothing', () => {
    let channels = tickChannel(['in_app'], 'in_app', false)
    channels = tickChannel(channels, 'email', true)
    channels = tickChannel(channels, 'in_app', true)
    expect(channels).toEqual(['email', 'in_app'])
    expect(tickChannel(channels, 'email', true)).toEqual(['email', 'in_app'])
  })
})

describe('the type options', () => {
  it('name each type by title and code; an inactive one says so and cannot be chosen', () => {
    expect(typeOptions({ types: [{ code: 'a', title: 'Альфа', is_active: true }, { code: 'b', title: 'Бета', is_active: false }, { code: 'c' }] }))
      .toEqual([
        { value: 'a', label: 'Альфа (a)', disabled: false },
        { value: 'b', label: 'Бета (b) — неактивен', disabled: true },
        { value: 'c', label: ' (c)', disabled: false },
      ])
    expect(typeOptions(null)).toEqual([])
  })
})

describe('the preview line', () => {
  const users = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1, nickname: `u${i + 1}` }))
  it.each([
    ['350 with ten users', { count: 350, preview: users(10) }, ` юзер(ов). Первые: ${users(10).map(u => u.nickname).join(', ')} … и ещё 340`],
    ['none found', { count: 0, preview: [] }, ' юзер(ов). '],
    ['all of them listed, one without a nickname', { count: 2, preview: [{ id: 7, nickname: '' }, { id: 8, nickname: 'ivan' }] }, ' юзер(ов). Первые: #7, ivan'],
    ['a reply without users', { count: 3 }, ' юзер(ов). Первые:  … и ещё 3'],
  ])('%s', (_, preview, text) => {
    expect(previewRest(preview)).toBe(text)
  })
})

describe('the send error', () => {
  const failure = (status: number, data: unknown, userMessage?: string): ApiFailure =>
    ({ ok: false, status, reason: status === 0 ? 'network' : 'http', data, message: `POST admin: статус ${status}`, userMessage })
  it.each([
    ['the reply\'s own error', failure(400, { error: 'limit' }, 'limit'), 'limit'],
    ['a reply without one', failure(500, { detail: 'x' }, 'x'), 'x'],
    ['nothing at all', failure(0, undefined), 'Не удалось отправить'],
  ])('%s', (_, error, text) => {
    expect(sendErrorText(error)).toBe(text)
  })
})
