import { describe, expect, it } from 'vitest'
import { friendshipTone, messageLook, messageText, messageType, threadDescription, threadName } from './communityCodes'

describe('the chat codes', () => {
  it.each([
    ['PENDING', 'warn'], ['ACCEPTED', 'success'], ['REJECTED', 'muted'], ['BLOCKED', 'danger'], ['LOST', 'muted'], ['', 'muted'], [null, 'muted'],
  ])('friendship %j is %s', (status, tone) => { expect(friendshipTone(status)).toBe(tone) })

  it.each([
    [{ id: 5, thread_type: 'DIRECT', name: 'Имя' }, 'Личная #5', 'Личный чат, 0 сообщений'],
    [{ id: 6, thread_type: 'GROUP', name: '', messages_count: 51 }, 'Группа #6', 'Групповой чат, 51 сообщений'],
    [{ id: 7, thread_type: 'GROUP', name: 'Рейд', messages_count: 1 }, 'Рейд', 'Групповой чат, 1 сообщений'],
    [{ id: 8, thread_type: 'CHANNEL', name: 'x', messages_count: 3 }, 'Личная #8', 'Личный чат, 3 сообщений'],
  ])('thread %j', (thread, name, description) => {
    expect([threadName(thread), threadDescription(thread)]).toEqual([name, description])
  })

  it.each([
    ['TEXT', 'TEXT', 'plain'], [undefined, 'TEXT', 'plain'], ['', 'TEXT', 'plain'], ['IMAGE', 'IMAGE', 'media'],
    ['GIF', 'GIF', 'media'], ['MIXED', 'MIXED', 'media'], ['SYSTEM', 'SYSTEM', 'system'], ['VOICE', 'VOICE', 'plain'],
  ])('message type %j reads %s in the %s look', (code, type, look) => {
    const message = { id: 1, sender_id: 2, message_type: code }
    expect([messageType(message), messageLook(message)]).toEqual([type, look])
  })

  it('an empty text stands as "(медиа)"', () => {
    expect([messageText(''), messageText(null), messageText('привет')]).toEqual(['(медиа)', '(медиа)', 'привет'])
  })
})
