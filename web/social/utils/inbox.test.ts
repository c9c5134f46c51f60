import { describe, it, expect } from 'vitest'
import { formatInboxTime, notificationTarget, unreadBadgeText } from './inbox'

const now = new Date(2024, 2, 12, 12, 0).getTime()
const ago = (minutes: number) => new Date(now - minutes * 60_000).toISOString()

describe('formatInboxTime', () => {
  it.each([
    ['a minute ahead', ago(-1), 'только что'],
    ['59 s ago', new Date(now - 59_000).toISOString(), 'только что'],
    ['59 min', ago(59), '59 мин назад'],
    ['60 min', ago(60), '1 ч назад'],
    ['23 h 59 min', ago(23 * 60 + 59), '23 ч назад'],
    ['24 h', ago(24 * 60), '1 д назад'],
    ['6 d 23 h', ago((6 * 24 + 23) * 60), '6 д назад'],
    ['7 days', new Date(2024, 2, 5, 12, 0).toISOString(), '05.03.2024'],
    ['missing', undefined, ''],
    ['empty', '', ''],
    ['unreadable', 'вчера', ''],
  ])('%s', (_, value, label) => {
    expect(formatInboxTime(value, now)).toBe(label)
  })
})

describe('notificationTarget', () => {
  it.each([
    ['chat_unread_reminder', { thread_id: 7 }, '/user/messages/7'],
    ['chat_unread_reminder', { thread_id: 'a/b' }, '/user/messages/a%2Fb'],
    ['chat_unread_reminder', {}, null],
    ['chat_unread_reminder', null, null],
    ['friend_request_new', {}, '/user/friends'],
    ['friend_request_accepted', undefined, '/user/friends'],
    ['marketing_news', { thread_id: 7 }, null],
  ])('%s with %o → %s', (type_code, data, target) => {
    expect(notificationTarget({ type_code, data })).toBe(target)
  })
})

describe('unreadBadgeText', () => {
  it.each([[0, null], [-3, null], [1, '1'], [99, '99'], [100, '99+'], ['x', null]])('%o → %o', (count, text) => {
    expect(unreadBadgeText(count)).toBe(text)
  })
})
