import { describe, it, expect, vi } from 'vitest'
import {
  defaultChannels, formatPreferenceErrors, holdsSaved, isPreferenceLocked, normalizePreference, preferencesSnapshot, readChannels,
  reportingChanges, toSaveItem,
} from './notificationSettings'

describe('normalizePreference', () => {
  it('fills every missing member; only an explicit false makes a type mandatory', () => {
    expect(normalizePreference({ code: 'a', email: 1, in_app: true, allow_user_disable: 0 })).toEqual({
      code: 'a', title: '', description: '', category: '', priority: '', allow_user_disable: true,
      in_app: true, push_pwa: false, push_android: false, push_desktop: false, email: false, telegram: false, digest_mode: 'instant',
    })
    expect(normalizePreference(null).code).toBe('')
    expect(normalizePreference({ allow_user_disable: false, digest_mode: 'weekly' })).toMatchObject({ allow_user_disable: false, digest_mode: 'weekly' })
  })
})

describe('preferencesSnapshot', () => {
  it('compares save items in code order, whatever the list order and the shown texts', () => {
    const a = normalizePreference({ code: 'b', title: 'B', email: true })
    const b = normalizePreference({ code: 'a', title: 'A' })
    expect(preferencesSnapshot([a, b])).toBe(preferencesSnapshot([b, { ...a, title: 'other' }]))
    expect(preferencesSnapshot([a, b])).not.toBe(preferencesSnapshot([{ ...a, email: false }, b]))
    expect(JSON.parse(preferencesSnapshot([a, b])).map((i: { code: string }) => i.code)).toEqual(['a', 'b'])
    expect(preferencesSnapshot('x')).toBe('[]')
  })
})

describe('holdsSaved', () => {
  const a = normalizePreference({ code: 'a', email: true })
  const b = normalizePreference({ code: 'b', digest_mode: 'daily' })
  const saved = [a, b].map(toSaveItem)
  it.each([
    ['the same list', [a, b], true],
    ['the same items in another order', [b, a], true],
    ['shown texts changed', [{ ...a, title: 'другое' }, b], true],
    ['a switch moved', [{ ...a, email: false }, b], false],
    ['a frequency changed', [a, { ...b, digest_mode: 'weekly' }], false],
    ['a type more', [a, b, normalizePreference({ code: 'c' })], false],
    ['a type less', [a], false],
  ])('%s: %s', (_, list, held) => {
    expect(holdsSaved(list, saved)).toBe(held)
    // The comparison its snapshots make.
    expect(preferencesSnapshot(list) === preferencesSnapshot(saved)).toBe(held)
  })
})

describe('reportingChanges', () => {
  it('reports each write that changes a field, not one that leaves it as it was', () => {
    const changed = vi.fn()
    const record = reportingChanges(normalizePreference({ code: 'a' }), changed)
    record.email = false
    expect(changed).not.toHaveBeenCalled()
    record.email = true
    record.digest_mode = 'weekly'
    expect(changed).toHaveBeenCalledTimes(2)
    expect(toSaveItem(record)).toMatchObject({ code: 'a', email: true, digest_mode: 'weekly' })
  })
})

describe('readChannels', () => {
  it('reads what is there and counts the rest as not connected', () => {
    expect(readChannels({ email: { connected: true, address: 'a@b.ru' }, push_pwa: { connected: true }, push_desktop: { connected: true, device_count: 2 } })).toEqual({
      ...defaultChannels(),
      email: { connected: true, address: 'a@b.ru' },
      push_pwa: { connected: true, device_count: 0 },
      push_desktop: { connected: true, device_count: 2 },
    })
    expect(readChannels(undefined)).toEqual(defaultChannels())
    expect(readChannels({ in_app: { connected: false } }).in_app.connected).toBe(true)
  })
})

describe('formatPreferenceErrors', () => {
  it.each([
    [undefined, ''],
    [[], ''],
    [[{}], 'unknown: тип — Ошибка обновления'],
    [[{ code: 'news', field: 'email', detail: 'Почта не подключена' }, { code: 'chat', field: 'push' }], 'news: Email — Почта не подключена | chat: Push — Ошибка обновления'],
    [[{ code: 'x', field: 'in_app' }, { field: 'push_android', detail: 'нет' }], 'x: Внутри Хаба — Ошибка обновления | unknown: push_android — нет'],
  ])('%o', (errors, line) => {
    expect(formatPreferenceErrors(errors)).toBe(line)
  })
})

describe('isPreferenceLocked', () => {
  const channels = { ...defaultChannels(), email: { connected: true, address: '' } }
  const type = (on: boolean, mandatory: boolean) => normalizePreference({ in_app: on, email: on, telegram: on, allow_user_disable: !mandatory })
  it.each([
    // channel, connected?, switch on, mandatory, locked
    ['email', true, true, true, true],
    ['email', true, true, false, false],
    ['email', true, false, true, false],
    ['in_app', true, true, true, true],
    ['in_app', true, false, false, false],
    ['telegram', false, true, true, true],
    ['telegram', false, true, false, false],
    ['telegram', false, false, false, true],
    ['telegram', false, false, true, true],
  ] as const)('%s connected %s, on %s, mandatory %s → %s', (channel, _connected, on, mandatory, locked) => {
    expect(isPreferenceLocked(type(on, mandatory), channel, channels)).toBe(locked)
  })

  it('without a preference or a channel nothing is locked', () => {
    expect(isPreferenceLocked(null, 'email', channels)).toBe(false)
    expect(isPreferenceLocked(type(false, true), null, channels)).toBe(false)
  })
})
