import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { ChatThread } from '../types/chat'
import {
  canCreate, creationPayload, directThreadsByUser, emptyState, filterPicker, formatThreadTime, participantStrip,
  pickerFriends, selectFriend, tabUnread, threadPicture, threadPreview, threadRows, threadTitle, unreadBadge,
  visibleRows,
} from './threadList'

const ME = 1
beforeEach(() => { vi.stubGlobal('getApiUrl', () => 'https://api.test') })
afterEach(() => { vi.unstubAllGlobals() })

const direct = (id: number, other: Record<string, unknown>, extra: Partial<ChatThread> = {}): ChatThread =>
  ({ id, thread_type: 'DIRECT', participants_info: [{ id: '1', nickname: 'me' }, other], ...extra })

describe('rows', () => {
  it.each([
    ['a group with a name', { id: 1, thread_type: 'GROUP', name: 'Рейд' }, 'Рейд'],
    ['a group without one', { id: 1, thread_type: 'GROUP', name: '' }, 'Групповой чат'],
    ['a direct one', direct(1, { id: 2, nickname: 'Beta' }), 'Beta'],
    ['a direct one without cards', { id: 1, thread_type: 'DIRECT', participants_info: [] }, 'Личная беседа'],
    ['a direct one with the user alone', { id: 1, thread_type: 'DIRECT', participants_info: [{ id: 1, nickname: 'me' }] }, 'me'],
    ['another type', { id: 1, thread_type: 'SUPPORT', participants_info: [{ id: 5, nickname: 'Help' }] }, 'Help'],
  ])('%s is titled %j', (_name, thread, title) => {
    expect(threadTitle(thread as ChatThread, ME)).toBe(title)
  })

  it('pictures: the other person, the group\'s own, else its first other member; other types none', () => {
    expect(threadPicture(direct(1, { id: 2, avatar: 'media/b.png' }), ME)).toBe('https://api.test/b.png')
    expect(threadPicture({ id: 1, thread_type: 'GROUP', participants_info: [{ id: 1, avatar_url: 'me.png' }, { id: 3, avatar_url: 'c.png' }] }, ME))
      .toBe('https://api.test/c.png')
    expect(threadPicture({ id: 1, thread_type: 'GROUP', avatar: 'g.png' }, ME)).toBe('https://api.test/g.png')
    expect(threadPicture({ id: 1, thread_type: 'X', avatar: 'g.png' }, ME)).toBeNull()
  })

  it.each([
    ['own, direct', 'DIRECT', { sender_id: '1', content: 'hi' }, { prefix: 'Вы:', text: 'hi' }],
    ['own by sender, group', 'GROUP', { sender: 1, sender_nickname: 'me', content: 'hi' }, { prefix: 'Вы:', text: 'hi' }],
    ['another\'s, direct', 'DIRECT', { sender_id: 2, sender_nickname: 'Beta', content: 'hi' }, { prefix: '', text: 'hi' }],
    ['another\'s, group', 'GROUP', { sender_id: 2, sender_nickname: 'Beta', content: 'hi' }, { prefix: 'Beta: ', text: 'hi' }],
    ['an image', 'DIRECT', { sender_id: 2, message_type: 'IMAGE', content: 'media/x.png' }, { prefix: '', text: '📷 Изображение' }],
    ['a GIF', 'DIRECT', { sender_id: 2, message_type: 'GIF' }, { prefix: '', text: '🎬 GIF' }],
    ['no message', 'DIRECT', null, null],
  ])('preview of %s', (_name, type, message, preview) => {
    expect(threadPreview({ id: 1, thread_type: type, last_message: message } as ChatThread, ME)).toEqual(preview)
  })

  it.each([
    [5, 3, 2], [3, 3, 0], [0, 0, 0],
  ])('a group with %i other members shows %i circles and %i more', (others, circles, more) => {
    const info = [{ id: 1, nickname: 'me' }, ...Array.from({ length: others }, (_, i) => ({ id: 10 + i, nickname: i === 0 ? '' : `n${i}` }))]
    const strip = participantStrip({ id: 1, thread_type: 'GROUP', participants_info: info }, ME)
    expect([strip.circles.length, strip.more]).toEqual([circles, more])
    if (others) expect(strip.circles.map(c => c.letter)).toEqual(['У', 'N', 'N'])
  })

  it.each([[0, null], [-1, null], [5, '5'], [99, '99'], [100, '99+']])('unread %i shows %j', (count, badge) => {
    expect(unreadBadge(count)).toBe(badge)
  })

  const NOW = Date.parse('2024-06-20T12:00:00Z')
  it.each([
    ['30 s ahead', NOW + 30_000, 'только что'],
    ['59 s ago', NOW - 59_000, 'только что'],
    ['59 min ago', NOW - 59 * 60_000, '59 мин'],
    ['60 min ago', NOW - 60 * 60_000, '1 ч'],
    ['23 h 59 min ago', NOW - (24 * 60 - 1) * 60_000, '23 ч'],
    ['6 d 23 h ago', NOW - (7 * 24 - 1) * 3_600_000, '6 д'],
    ['7 d ago', NOW - 7 * 86_400_000, new Date(NOW - 7 * 86_400_000).toLocaleDateString('ru-RU', { day: 'numeric', month: 'short' })],
    ['empty', '', ''],
    ['unreadable', 'вчера', ''],
  ])('time %s is %j', (_name, value, label) => {
    expect(formatThreadTime(typeof value === 'number' ? new Date(value).toISOString() : value, NOW)).toBe(label)
  })
})

describe('tabs and search', () => {
  const threads: ChatThread[] = [
    direct(1, { id: 2, nickname: 'Alpha' }, { unread_count: 100, last_message: { content: 'Привет всем', message_type: 'TEXT' } }),
    { id: 2, thread_type: 'GROUP', name: 'Рейд', unread_count: '3', last_message: { content: 'media/x.png', message_type: 'IMAGE' } },
    { id: 3, thread_type: 'GROUP', unread_count: 'много' },
    { id: 4, thread_type: 'SUPPORT', unread_count: 2, participants_info: [{ id: 9, nickname: 'Help me' }] },
  ]
  const rows = threadRows(threads, ME)

  it.each([
    [0, '', [1, 2, 3, 4]],
    [1, '', [1]],
    [2, '', [2, 3]],
    [0, 'ALP', [1]],
    [0, 'всем', [1]],
    [0, 'изображение', []],
    [0, 'x.png', [2]],
    [0, ' ', [1, 3, 4]],
    [2, 'чат', [3]],
  ] as const)('tab %i with search %j shows %j', (tab, search, ids) => {
    expect(visibleRows(rows, tab, search).map(r => r.id)).toEqual(ids)
  })

  it('keys rows by thread id, a thread listed twice and one without an id apart', () => {
    const keys = threadRows([{ id: 1 }, { id: '1' }, { name: 'x' }, { id: 2 }], ME).map(r => r.key)
    expect(keys).toEqual(['t:1', 't:1#1', 'i:2', 't:2'])
  })

  it('sums unread per tab whatever the search; unreadable counts add 0', () => {
    expect(tabUnread(rows)).toEqual([105, 100, 3])
  })

  it.each([
    ['x', 0, 'Беседы не найдены'], ['', 1, 'Нет личных бесед'], ['', 2, 'Нет групповых чатов'], ['', 0, 'Нет сообщений'],
  ] as const)('empty state with search %j on tab %i', (search, tab, heading) => {
    expect(emptyState(search, tab).heading).toBe(heading)
  })
})

describe('new conversation', () => {
  it('finds the first DIRECT conversation per user, by cards else participant_ids, leaving out the user', () => {
    const byUser = directThreadsByUser([
      { id: 1, thread_type: 'GROUP', participants_info: [{ id: 2 }] },
      { id: 2, thread_type: 'DIRECT', participants_info: [{ id: '1' }, { user_id: '2' }] },
      { id: 3, thread_type: 'DIRECT', participants_info: [{ id: 2 }] },
      { id: 4, thread_type: 'DIRECT', participant_ids: ['3', 1] },
      { id: 5, thread_type: 'DIRECT', participants_info: {}, participant_ids: [6] },
    ], ME)
    expect(byUser.get('2')?.id).toBe(2)
    expect(byUser.get('3')?.id).toBe(4)
    expect(byUser.has('1')).toBe(false)
    expect(byUser.has('6')).toBe(true)
  })

  it('takes the friend\'s user id, never the friendship record\'s id', () => {
    const picked = pickerFriends([
      { id: 900, friend_id: '42', friend_nickname: 'Alpha' },
      { id: 901, user_id: 43, nickname: 'Beta' },
      { id: 902, target_id: 'u-44' },
      { id: 903, friend_nickname: 'Stranger' },
    ])
    expect(picked.map(f => f.userId)).toEqual([42, 43, 'u-44', undefined])
    expect(picked.map(f => f.name)).toEqual(['Alpha', 'Beta', 'Игрок', 'Stranger'])
    expect(filterPicker(picked, 'ET').map(f => f.name)).toEqual(['Beta'])
  })

  it.each([
    ['DIRECT picks one', [], 2, 'DIRECT', [2]],
    ['DIRECT replaces', [2, 3, 4], 5, 'DIRECT', [5]],
    ['DIRECT keeps the same', [2], 2, 'DIRECT', [2]],
    ['GROUP appends', [2], 3, 'GROUP', [2, 3]],
    ['GROUP removes', [2, 3], 2, 'GROUP', [3]],
    ['no id is ignored', [2], undefined, 'GROUP', [2]],
  ] as const)('%s', (_name, selection, id, kind, expected) => {
    expect(selectFriend(selection, id, kind)).toEqual(expected)
  })

  it.each([
    ['DIRECT, one', 'DIRECT', '', [2], null, true],
    ['DIRECT, existing', 'DIRECT', '', [2], { id: 7 }, false],
    ['DIRECT, three', 'DIRECT', '', [2, 3, 4], null, false],
    ['GROUP, blank name', 'GROUP', '   ', [2, 3], null, false],
    ['GROUP, one friend', 'GROUP', 'Рейд', [2], null, false],
    ['GROUP, two and a name', 'GROUP', ' Рейд ', [2, 3], null, true],
  ] as const)('creation allowed: %s', (_name, kind, name, selection, existing, allowed) => {
    expect(canCreate(kind, name, selection, existing as ChatThread | null)).toBe(allowed)
  })

  it.each([
    ['GROUP', '  Рейд ', [3, 'u-2'], { thread_type: 'GROUP', name: '  Рейд ', participant_ids: [3, 'u-2'] }],
    ['DIRECT', 'осталось', [3], { thread_type: 'DIRECT', name: 'осталось', participant_ids: [3] }],
    ['DIRECT', '', [], { thread_type: 'DIRECT' }],
  ] as const)('%s %j %j posts %j', (kind, name, selection, payload) => {
    expect(creationPayload(kind, name, selection)).toEqual(payload)
  })
})
