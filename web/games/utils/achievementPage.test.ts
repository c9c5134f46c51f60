import { describe, expect, it } from 'vitest'
import { displayTitle, pageTitle, pageFlagLabels, psBadge, readAchievement, routeId, siteStatText, statusLine, uniqueTag, xboxBadge } from './achievementPage'
import type { AchievementDetail } from './achievementPage'

describe('route ids', () => {
  it.each([
    ['15', 15], ['15abc', 15], ['0', null], ['00', null], ['abc', null], ['', null], [undefined, null], [['7'], 7],
  ])('%j reads as %j', (value, id) => {
    expect(routeId(value)).toBe(id)
  })
})

describe('titles', () => {
  it.each([
    [{ title: 'Тень', title_en: 'Shadow' }, 'Тень / Shadow', 'Достижение: Тень / Shadow - Игра'],
    [{ title: 'Тень', title_en: 'Тень' }, 'Тень', 'Достижение: Тень / Тень - Игра'],
    [{ title: '', title_en: 'Shadow' }, 'Shadow', 'Достижение:  / Shadow - Игра'],
    [{}, 'No Title', 'Достижение:  - Игра'],
  ])('%j', (a, shown, title) => {
    expect(displayTitle(a)).toBe(shown)
    expect(pageTitle(a, 'Игра')).toBe(title)
  })

  it('without a record', () => {
    expect(displayTitle(null)).toBe('Loading...')
    expect(pageTitle(null, 'Игра')).toBe('Достижение')
    expect(pageTitle({ title: 'Тень' }, null)).toBe('Достижение: Тень')
  })
})

describe('rarity badges', () => {
  it('takes the first PlayStation entry with a rarity, category in any case', () => {
    const a: AchievementDetail = { platforms: [
      { platform_category: 'PlayStation' },
      { platform_category: 'playstation', rarity: { grade: 'Gold', raw: '12.5%' } },
      { platform_category: 'XBOX', rarity: { raw: 30 } },
    ] }
    expect(psBadge(a)).toEqual({ grade: 'Gold', hover: '12.5%', colorClass: 'rarity-gold' })
    expect(xboxBadge(a)).toBe('30')
  })

  it('hovers the grade without a raw value; no Xbox badge for an empty raw', () => {
    const a: AchievementDetail = { platforms: [{ platform_category: 'playstation', rarity: { grade: 'bronze' } }, { platform_category: 'xbox', rarity: { raw: '' } }] }
    expect(psBadge(a)?.hover).toBe('bronze')
    expect(xboxBadge(a)).toBeNull()
  })
})

describe('status line', () => {
  const platforms = [
    { platform_id: 2, platform_category: 'xbox' }, { platform_id: 3, platform_category: 'PlayStation' }, { platform_id: 1, platform_category: 'pc' },
  ]
  it('the earliest unlock first, entries without a time last', () => {
    const line = statusLine({ platforms, user_status: { achieved: true, platforms: [
      { platform_id: 2, platform_title: 'Xbox', achieved_time: '2024-03-02T10:00:00' },
      { platform_id: 1, platform_title: 'Steam', achieved_time: null },
      { platform_id: 3, platform_title: 'PlayStation', achieved_time: '2024-01-10T10:00:00' },
    ] } })
    expect(line.kind).toBe('achieved')
    expect(line.text).toBe(`Получено ${new Date('2024-01-10T10:00:00').toLocaleString('ru-RU')}`)
    expect(line.kind === 'achieved' && line.unlocks.map(u => u.icon)).toEqual(['fa-brands fa-playstation', 'fa-brands fa-xbox', 'fa-solid fa-gamepad'])
  })

  it.each([
    [[3, 7], 9, 'Ваш прогресс: 78% (7/9)'],
    [[12], 10, 'Ваш прогресс: 100% (12/10)'],
    [[1], 8, 'Ваш прогресс: 13% (1/8)'],
    [[29], 200, 'Ваш прогресс: 15% (29/200)'],
    [[57], 200, 'Ваш прогресс: 29% (57/200)'],
    [[7], null, 'Ваш прогресс: 7'],
    [[0], 9, 'Вы ещё не получили это достижение'],
  ])('progress %j of %j', (values, max, text) => {
    expect(statusLine({ progress_max: max, user_status: { achieved: false, progress: values.map(v => ({ progress_value: v })) } }).text).toBe(text)
  })

  it('no user status reads as locked', () => {
    expect(statusLine({}).kind).toBe('locked')
  })
})

describe('share of players', () => {
  it.each([
    [1, 3000, undefined, 'Получили 0.0% игроков (1/3000)'],
    [3, 3, undefined, 'Получили 100% игроков (3/3)'],
    [5, undefined, undefined, 'Получили 5 игроков'],
    [0, 0, undefined, null],
    [0, 120, undefined, 'Получили 0% игроков (0/120)'],
    [1, undefined, 8, 'Получили 12.5% игроков (1/8)'],
  ])('%j of %j (site total %j)', (achieved, gameTotal, siteTotal, text) => {
    expect(siteStatText({ site_stats: { achieved_players: achieved, total_players: siteTotal } }, gameTotal)).toBe(text)
  })
})

describe('unique-for-game tag and flags', () => {
  it.each([
    [[{ platform_title: 'Amazon Luna' }], { icon: null, label: 'Amazon Luna', mark: 'A' }],
    [[{ platform_title: '', platform_category: 'pc' }], { icon: 'fa-brands fa-windows', label: 'PC', mark: '—' }],
    [[{ platform_title: 'Steam' }, { platform_title: ' PlayStation 5 ', is_unique_for_game: true }], { icon: 'fa-brands fa-playstation', label: 'PlayStation 5', mark: 'P' }],
  ])('%j', (platforms, tag) => {
    expect(uniqueTag({ is_unique: true, platforms })).toEqual(tag)
  })

  it('not unique: no tag; flags in the page order', () => {
    expect(uniqueTag({ is_unique: false, platforms: [{ platform_title: 'Steam' }] })).toBeNull()
    expect(pageFlagLabels({ difficult: true, unmissable: true, difficulty_depends: true, story: false })).toEqual(['Непропускаемый', 'От сложности', 'Сложное'])
  })
})

describe('readAchievement', () => {
  const ps = { platform_id: 3, platform_category: 'PlayStation', rarity: { grade: 'silver', raw: '23.4%' } }
  it.each([
    ['no record', null, null],
    ['a list', [ps], null],
    ['its lists with holes', { id: 1, platforms: [null, ps, 'x'], user_status: { achieved: false, platforms: [null], progress: [{ progress_value: 3 }, null] } },
      { id: 1, platforms: [ps], user_status: { achieved: false, platforms: [], progress: [{ progress_value: 3 }] } }],
    ['no lists', { id: 2 }, { id: 2, platforms: [], user_status: undefined }],
    ['a null status kept', { id: 3, platforms: [ps], user_status: null }, { id: 3, platforms: [ps], user_status: null }],
  ])('%s', (_name, reply, expected) => {
    expect(readAchievement(reply)).toEqual(expected)
  })

  it('reads the badges and the status of an achievement with holes', () => {
    const a = readAchievement({ progress_max: 9, platforms: [null, ps], user_status: { progress: [null, { progress_value: 3 }] } })
    expect(psBadge(a)?.grade).toBe('silver')
    expect(statusLine(a)).toEqual({ kind: 'progress', text: 'Ваш прогресс: 33% (3/9)' })
  })
})
