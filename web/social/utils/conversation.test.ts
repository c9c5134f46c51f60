import { describe, it, expect } from 'vitest'
import type { ChatMessage } from '../types/chat'
import {
  avatarInitials, bubbleLook, dayLabel, isOwnMessage, messageOfFrame, messagesOfReply, newestOf, normalizeChatMessage, sortMessages, startsDay,
  withMessages, withReadReceipts, withTyping, type TypingUser,
} from './conversation'

const ids = (list: readonly ChatMessage[]) => list.map(m => m.id)

describe('sortMessages', () => {
  it('oldest first by timestamp, else created_at; equal times keep their order; no readable time sorts first', () => {
    const list: ChatMessage[] = [
      { id: 'b', timestamp: '2026-03-02T10:00:00Z' },
      { id: 'c', created_at: '2026-03-01T10:00:00Z' },
      { id: 'd', timestamp: '2026-03-02T10:00:00Z' },
      { id: 'e', timestamp: 'вчера' },
      { id: 'a', timestamp: '2026-03-02T09:00:00Z' },
      { id: 'f' },
    ]
    expect(ids(sortMessages(list))).toEqual(['e', 'f', 'c', 'a', 'b', 'd'])
    expect(ids(list)[0]).toBe('b') // a new list
  })
})

describe('newestOf', () => {
  it('the newest of a list, oldest first; a short list whole', () => {
    const list: ChatMessage[] = [
      { id: 3, timestamp: '2026-03-01T12:00:00Z' }, { id: 1, timestamp: '2026-03-01T10:00:00Z' }, { id: 2, timestamp: '2026-03-01T11:00:00Z' },
    ]
    expect(ids(newestOf(list, 2))).toEqual([2, 3])
    expect(ids(newestOf(list, 5))).toEqual([1, 2, 3])
  })
})

describe('withMessages (one message, from the chat API reply or a frame)', () => {
  const listed: ChatMessage[] = [
    { id: 5, content: 'из ответа', is_read_by_me: true, timestamp: '2026-03-01T10:00:00Z' },
    { id: 6, timestamp: '2026-03-01T11:00:00Z' },
  ]

  it('a message whose id as text is listed is merged into that entry', () => {
    const next = withMessages(listed, [{ id: '5', content: 'из кадра', timestamp: '2026-03-01T10:00:00Z' }])
    expect(ids(next)).toEqual(['5', 6])
    expect(next[0]).toMatchObject({ content: 'из кадра', is_read_by_me: true })
  })

  it.each([
    ['a new id', { id: 7, timestamp: '2026-03-01T10:30:00Z' }, [5, 7, 6]],
    ['no id', { content: 'x', timestamp: '2026-03-01T12:00:00Z' }, [5, 6, undefined]],
  ])('%s is added in time order', (_, message, expected) => {
    expect(ids(withMessages(listed, [message as ChatMessage]))).toEqual(expected)
  })
})

describe('withMessages (a read of the thread after a reconnect)', () => {
  const listed: ChatMessage[] = [
    { id: 5, content: 'старое', is_read_by_me: true, timestamp: '2026-03-01T10:00:00Z' },
    { id: 6, timestamp: '2026-03-01T11:00:00Z' },
    { content: 'без id', timestamp: '2026-03-01T11:30:00Z' },
  ]

  it.each([
    ['the same page again', [{ id: 5, timestamp: '2026-03-01T10:00:00Z' }, { id: 6, timestamp: '2026-03-01T11:00:00Z' }], [5, 6, undefined]],
    ['ids as text, one new in the gap', [{ id: '6', timestamp: '2026-03-01T11:00:00Z' }, { id: 8, timestamp: '2026-03-01T12:00:00Z' }], [5, '6', undefined, 8]],
    ['a new one repeated in the read', [{ id: 9, timestamp: '2026-03-01T10:30:00Z' }, { id: 9, timestamp: '2026-03-01T10:30:00Z' }], [5, 9, 6, undefined]],
    ['nothing', [], [5, 6, undefined]],
  ])('%s: each id listed once, in time order', (_, read, expected) => {
    expect(ids(withMessages(listed, read as ChatMessage[]))).toEqual(expected)
  })

  it('a listed message takes the read\'s fields and keeps its own others', () => {
    const [first] = withMessages(listed, [{ id: 5, content: 'правка', is_edited: true, timestamp: '2026-03-01T10:00:00Z' }])
    expect(first).toMatchObject({ content: 'правка', is_edited: true, is_read_by_me: true })
  })
})

describe('normalizeChatMessage and the list reply', () => {
  it.each([
    [{ id: 1 }, '', []],
    [{ id: 1, content: null, media: [{ id: 'm' }] }, '', [{ id: 'm' }]],
    [{ id: 1, content: 'x', attachments: [{ id: 'a' }], media: [{ id: 'm' }] }, 'x', [{ id: 'a' }]],
    [{ id: 1, attachments: 'нет' }, '', []],
  ])('%o', (message, content, attachments) => {
    expect(normalizeChatMessage(message as ChatMessage)).toMatchObject({ content, attachments })
  })

  it.each([
    [[{ id: 1 }, null, 'x'], [1]],
    [{ messages: [{ id: 2 }] }, [2]],
    [{ results: [{ id: 3 }] }, []],
    ['текст', []],
    [null, []],
  ])('%o lists %o', (reply, expected) => {
    expect(ids(messagesOfReply(reply))).toEqual(expected)
  })
})

describe('isOwnMessage', () => {
  it.each([
    [{ sender: '12' }, 12, true],
    [{ sender: 12 }, '12', true],
    [{ sender_id: 12 }, 12, true],
    [{ senderId: 12 }, 12, true],
    [{ sender_info: { id: 12 } }, 12, true],
    [{ sender: 13, sender_id: 12 }, 12, false],
    [{ sender: 'abc' }, 'abc', true],
    [{ sender: 'abc' }, 'ABC', false],
    [{ sender: '' }, 0, false],
    [{}, 12, false],
    [{ sender: 12 }, undefined, false],
    [null, 12, false],
  ])('%o for user %o: %s', (message, userId, own) => {
    expect(isOwnMessage(message as ChatMessage, userId)).toBe(own)
  })
})

describe('avatarInitials', () => {
  it.each([
    ['Вы', 'ВЫ'],
    ['Игрок', 'ИГ'],
    ['иван петров', 'ИП'],
    ['  anna   maria  x ', 'AM'],
    ['Z', 'Z'],
    ['', 'И'],
    ['   ', 'И'],
    [null, 'И'],
  ])('%o → %s', (name, initials) => {
    expect(avatarInitials(name)).toBe(initials)
  })
})

describe('day separators', () => {
  const now = new Date(2026, 2, 10, 12, 0).getTime()
  const local = (day: number, hour: number) => new Date(2026, 2, day, hour).toISOString()

  it.each([
    [local(10, 0), 'Сегодня'],
    [local(9, 23), 'Вчера'],
    [local(8, 23), '8 марта 2026 г.'],
    ['нет', ''],
  ])('%s is labelled %o', (timestamp, label) => {
    expect(dayLabel({ timestamp }, now)).toBe(label)
  })

  it('one before the first message and before each new local day', () => {
    const list: ChatMessage[] = [local(8, 9), local(8, 22), local(9, 1), local(9, 2), local(10, 0)].map(timestamp => ({ timestamp }))
    expect(list.map((_, i) => startsDay(list, i))).toEqual([true, false, true, false, true])
  })
})

describe('live frames', () => {
  it('a new_message frame as a message', () => {
    expect(messageOfFrame({
      type: 'new_message', thread_id: 1, message_id: 9, sender_id: 42, sender_nickname: 'Alpha', sender_avatar: 'a.png',
      content: 'hi', message_type: 'TEXT', timestamp: 't',
    })).toEqual({
      id: 9, thread: 1, sender: 42, sender_info: { id: 42, nickname: 'Alpha', avatar_url: 'a.png' }, content: 'hi',
      message_type: 'TEXT', timestamp: 't', is_edited: false, attachments: [],
    })
  })

  it('typing: two starts of one user make one entry, a stop removes it; own id and other threads are ignored', () => {
    const start = (user: unknown, thread: unknown = 1) => ({ type: 'typing', thread_id: thread, user_id: user, user_nickname: 'Alpha', is_typing: true })
    let list: readonly TypingUser[] = []
    list = withTyping(list, start(42), 1, 1)
    list = withTyping(list, start('42'), 1, 1)
    expect(list).toEqual([{ id: 42, nickname: 'Alpha' }])
    expect(withTyping(list, start(1), 1, 1)).toBe(list)
    expect(withTyping(list, start('1'), 1, 1)).toBe(list)
    expect(withTyping(list, start(43, 2), 1, 1)).toBe(list)
    expect(withTyping(list, start(43, '1'), 1, 1)).toHaveLength(2)
    expect(withTyping(list, { ...start('42'), is_typing: false }, 1, 1)).toEqual([])
  })

  it('a read receipt turns one message read, matched by its text form', () => {
    const list: ChatMessage[] = [{ id: 5 }, { id: 6 }]
    expect(withReadReceipts(list, ['6'])).toEqual([{ id: 5 }, { id: 6, is_read: true }])
    expect(withReadReceipts(list, [7])).toBe(list)
  })

  it('the read receipts of one moment turn each named message read at once; none that changes a thing keeps the list', () => {
    const list: ChatMessage[] = [{ id: 5 }, { id: 6, is_read: true }, { id: 7 }, {}]
    expect(withReadReceipts(list, ['5', 7, null])).toEqual([{ id: 5, is_read: true }, { id: 6, is_read: true }, { id: 7, is_read: true }, {}])
    expect(withReadReceipts(list, [6, 8, undefined])).toBe(list)
  })
})

describe('bubbleLook', () => {
  it.each([
    ['TEXT', 'text'], ['IMAGE', 'image'], ['GIF', 'gif'], ['SYSTEM', 'system'],
    [undefined, 'text'], [null, 'text'], ['', 'text'], ['VIDEO', 'text'], ['text', 'text'], ['system', 'text'],
    ['from-own', 'text'], ['TEXT from-own', 'text'], ['hidden', 'text'], ['__proto__', 'text'], ['toString', 'text'],
    [['SYSTEM'], 'text'], [{ toString: (): string => 'GIF' }, 'text'],
  ])('%o looks like %s', (type, look) => {
    expect(bubbleLook(type)).toBe(look)
  })
})
