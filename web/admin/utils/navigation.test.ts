import { describe, expect, it } from 'vitest'
import { adminNavigation, isActiveGroup, isCurrentItem, isGroupOpen, markActiveGroups, toggleGroup } from './navigation'

const currentTitles = (path: string) =>
  adminNavigation.flatMap(g => g.items).filter(item => isCurrentItem(item.path, path)).map(item => item.title)
const activeKeys = (path: string) => adminNavigation.filter(g => isActiveGroup(g, path)).map(g => g.key)
const openKeys = (opened: Record<string, boolean>, path: string) =>
  adminNavigation.filter(g => isGroupOpen(opened, g, path)).map(g => g.key)

describe('the navigation table', () => {
  it('holds the eight groups in their order, 31 entries in all', () => {
    expect(adminNavigation.map(g => g.title)).toEqual(['Обзор', 'Пользователи', 'Контент', 'Таксономии', 'Парсинг', 'Финансы', 'Сообщество', 'Экосистема'])
    expect(adminNavigation.flatMap(g => g.items)).toHaveLength(31)
    expect(adminNavigation[0]).toMatchObject({ icon: 'fa-light fa-gauge-high', iconActive: 'fa-duotone fa-light fa-gauge-high' })
  })
})

describe('current entries and active groups', () => {
  it.each([
    ['/user/admin/dashboard', ['Дашборд'], ['overview']],
    ['/user/admin/users/17', ['Список юзеров'], ['users']],
    ['/user/admin/parsing/', ['Сводка по источникам'], ['parsing']],
    ['/user/admin/parsing/hltb', ['Сводка по источникам', 'HowLongToBeat'], ['parsing']],
    ['/user/admin/chat/42', ['Чаты'], ['community']],
    ['/user/admin/subscription-types', ['Типы подписок'], ['finance']],
    ['/user/admin/users-extra', [], []],
    ['/user/admin', [], []],
    ['/user/dashboard', [], []],
  ])('%s: %o current, groups %o', (path, titles, groups) => {
    expect(currentTitles(path)).toEqual(titles)
    expect(activeKeys(path)).toEqual(groups)
  })

  it('an empty entry path is never current', () => {
    expect(isCurrentItem('', '')).toBe(false)
    expect(isCurrentItem('', '/user')).toBe(false)
  })
})

describe('opening groups', () => {
  const here = '/user/admin/users'

  it('opens the current group at creation', () => {
    expect(openKeys(markActiveGroups({}, here), here)).toEqual(['users'])
  })

  it('keeps the current group open after a click on its header', () => {
    const opened = toggleGroup(markActiveGroups({}, here), 'users')
    expect(opened.users).toBe(false)
    expect(openKeys(opened, here)).toEqual(['users'])
  })

  it('is an accordion over groups opened by hand', () => {
    let opened = markActiveGroups({}, here)
    opened = toggleGroup(opened, 'finance')
    expect(openKeys(opened, here)).toEqual(['users', 'finance'])
    opened = toggleGroup(opened, 'community')
    expect(openKeys(opened, here)).toEqual(['users', 'community'])
    opened = toggleGroup(opened, 'community')
    expect(openKeys(opened, here)).toEqual(['users'])
  })

  it('a move marks the new current group and clears no mark', () => {
    const opened = markActiveGroups(toggleGroup({}, 'finance'), '/user/admin/chat')
    expect(openKeys(opened, '/user/admin/chat')).toEqual(['finance', 'community'])
  })
})
