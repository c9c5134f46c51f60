import { describe, expect, it } from 'vitest'
import { gameBasePath, gameMenu, isActivePath, mainMenu, openFlagsFor } from './leftBarMenu'
import { registerPages } from './pageRegistry'
import { PAGE_TABLE } from '../../routeFacts'

// The client's registry, filled as the areas' plugins fill it.
registerPages(PAGE_TABLE)

const counts = { friendRequests: 0, unreadMessages: 0, unreadNotifications: 0 }
const activeTitles = (current: string, menu: ReturnType<typeof mainMenu>) =>
  Object.values(menu).flatMap(g => g.subItems.filter(i => isActivePath(current, i.path)).map(i => i.title))

describe('active paths', () => {
  it.each([
    ['/user/messages/42', '/user/messages', true],
    ['/user/messages/', '/user/messages', true],
    ['/user/messages', '/user/messages/', true],
    ['/user/messages-archive', '/user/messages', false],
    ['/user', '/user/messages', false],
    ['/', '/', true],
    ['/games', '/', false],
    ['/user/dashboard', '', false],
    ['/games/123/community/coop', '/games/123', true],
    ['/games/1234', '/games/123', false],
  ])('%s against %j: %s', (current, path, active) => {
    expect(isActivePath(current, path)).toBe(active)
  })
})

describe('game base path', () => {
  it.each([
    ['/games/123', '/games/123'],
    ['/games/123/community/coop', '/games/123'],
    ['/games/42abc/about-the-game', '/games/42'],
    ['/games/abc', null],
    ['/games/', null],
    ['/games', null],
    ['/user/games/1', null],
  ])('%s gives %j', (current, base) => {
    expect(gameBasePath(current)).toBe(base)
  })
})

describe('which entries a route marks', () => {
  it.each([
    ['/games/123/community/coop', 'game', ['Лента', 'Игроки', 'Кооператив'], { game: true, community: true }],
    ['/games/123', 'game', ['Лента'], { game: true, community: false }],
    ['/games/123/achivements/steam', 'game', ['Лента', 'Достижения'], { game: true, community: false }],
    ['/user/messages/42', 'main', ['Сообщения'], { account: true, games: false }],
    ['/user/dashboard', 'main', ['Актуальное'], { account: true, games: false }],
    ['/gamers/player', 'main', [], { account: false, games: false }],
    ['/games', 'main', ['Игры'], { account: false, games: true }],
  ] as const)('%s (%s menu): %j', (current, kind, titles, open) => {
    const menu = kind === 'game' ? gameMenu(gameBasePath(current)!) : mainMenu(counts)
    expect(activeTitles(current, menu)).toEqual(titles)
    expect(openFlagsFor(current, menu)).toEqual(open)
  })
})

it('the badge counts land on their items', () => {
  const menu = mainMenu({ friendRequests: 3, unreadMessages: 4, unreadNotifications: 2 })
  const badges = Object.fromEntries(menu.account.subItems.filter(i => i.badge !== undefined).map(i => [i.title, i.badge]))
  expect(badges).toEqual({ Актуальное: 3, Друзья: 3, Сообщения: 4, Уведомления: 2 })
})
