import { describe, it, expect, beforeEach, vi } from 'vitest'
import type { ChatParticipant, ChatThread } from '../types/chat'
import { complaintPrefill, conversationTitle, memberCircles, threadName, conversationPicture, threadStatusLine } from './conversationHeader'

beforeEach(() => { vi.stubGlobal('getApiUrl', () => 'https://api.test') })

const nick: ChatParticipant = { id: 42, nickname: 'nick' }
const direct = (extra: Partial<ChatThread> = {}): ChatThread => ({ id: 7, thread_type: 'DIRECT', ...extra })
const group = (extra: Partial<ChatThread> = {}): ChatThread => ({ id: 8, thread_type: 'GROUP', ...extra })
const members = (n: number) => Array.from({ length: n }, (_, i) => ({ id: 100 + i, nickname: `m${i}` }))

describe('names and titles', () => {
  it.each([
    [direct(), nick, 'nick', 'Чат с nick — Сообщения'],
    [direct(), { id: 42 }, 'Личная беседа', 'Личная беседа — Сообщения'],
    [direct({ thread_type: 'OTHER' }), null, 'Личная беседа', 'Личная беседа — Сообщения'],
    [group({ name: '' }), nick, 'Групповой чат', 'Групповой чат — Сообщения'],
    [group({ name: '  Рейд ' }), nick, '  Рейд ', 'Групповой чат: Рейд — Сообщения'],
    [group({ name: '   ' }), nick, '   ', 'Групповой чат — Сообщения'],
    [null, null, 'Личная беседа', 'Загрузка беседы — Сообщения'],
  ])('%o with %o', (thread, other, name, title) => {
    expect(threadName(thread, other)).toBe(name)
    expect(conversationTitle(thread, other)).toBe(title)
  })

  it.each([
    [group({ avatar_url: '', avatar: '/media/g.png' }), nick, 'https://api.test/g.png'],
    [group(), { avatar: 'p.png' }, 'https://api.test/p.png'],
    [direct({ avatar_url: 'g.png' }), { avatar_url: 'https://x.test/n.png' }, 'https://x.test/n.png'],
    [direct(), nick, null],
  ])('picture of %o with %o', (thread, other, url) => {
    expect(conversationPicture(thread, other)).toBe(url)
  })
})

describe('threadStatusLine', () => {
  it.each([
    [direct(), [], 'В сети'],
    [group({ participants_info: [{ id: 1 }] }), [], '1 участников'],
    [group({ participants_info: [{ id: 1 }, ...members(5)] }), [], '6 участников'],
    [group(), [], '0 участников'],
    [direct(), [{ id: 42, nickname: 'nick' }], 'nick печатает...'],
    [group(), [{ id: 42, nickname: 'nick' }, { id: 43, nickname: 'b' }], 'Несколько пользователей печатают...'],
  ])('%o typing %o', (thread, typing, line) => {
    expect(threadStatusLine(thread, typing)).toBe(line)
  })
})

describe('memberCircles', () => {
  it('three circles of the other members, then the rest counted', () => {
    const { shown, more } = memberCircles([{ id: 1, nickname: 'player' }, ...members(5)], '1')
    expect(shown.map(m => m.key)).toEqual(['100', '101', '102'])
    expect(more).toBe(2)
  })

  it('keys, names and initials fall back in order; the user alone draws none', () => {
    const { shown } = memberCircles([{ nickname: 'Анна Ли' }, { username: 'u' }, {}], 1)
    expect(shown.map(m => [m.key, m.name, m.initials])).toEqual([['Анна Ли', 'Анна Ли', 'АЛ'], ['u', 'u', 'U'], ['participant-2', 'Игрок', 'ИГ']])
    expect(memberCircles([{ id: 1 }], 1)).toEqual({ shown: [], more: 0 })
  })
})

describe('complaintPrefill', () => {
  it('names the partner with its id and quotes the last messages', () => {
    expect(complaintPrefill(direct(), nick, [
      { sender: 42, sender_info: { nickname: 'nick' }, content: 'Привет' },
      { sender: 1, sender_info: { nickname: 'player' }, content: 'Хай' },
    ])).toEqual({
      category: 'complaint',
      subject: 'Жалоба на nick',
      message: 'Беседа: 7\nУчастник: nick (ID 42)\n\nПричина:\n\n\nКонтекст (последние сообщения):\n[nick] Привет\n[player] Хай',
    })
  })

  it('the last five, a sender without a nickname by its value; the group\'s name or number without a partner', () => {
    const list = Array.from({ length: 7 }, (_, i) => ({ sender: 100 + i, content: i === 6 ? null : `t${i}` }))
    const prefill = complaintPrefill(group({ name: 'Рейд' }), null, list)
    expect(prefill.subject).toBe('Жалоба на Рейд')
    expect(prefill.message!.split('\n').slice(1, 2)).toEqual(['Участник: Рейд'])
    expect(prefill.message!.split('\n').slice(-5)).toEqual(['[102] t2', '[103] t3', '[104] t4', '[105] t5', '[106] '])
    expect(complaintPrefill(group(), null, []).subject).toBe('Жалоба на беседа #8')
  })

  it('before the thread loads only the category', () => {
    expect(complaintPrefill(null, nick, [])).toEqual({ category: 'complaint' })
  })
})
