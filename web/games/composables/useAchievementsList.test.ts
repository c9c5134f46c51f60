import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, reactive, ref } from 'vue'
import { achievementsList } from '../../../tests/fixtures/games/index.mjs'
import { largeAchievementsList } from '../../../tests/fixtures/games/generate.mjs'
import type { PlatformAchievements } from '../types/achievements'
import { useAchievementsList, type ShowHiddenPreferences } from './useAchievementsList'
import { signIn, stubBackend } from '#core/testing'

function memoryPreferences(): ShowHiddenPreferences & { flags: Map<unknown, boolean> } {
  // Reactive, as the store is.
  const flags = reactive(new Map<unknown, boolean>())
  return {
    flags,
    getShowHiddenAchievements: id => flags.get(id) ?? false,
    setShowHiddenAchievements: (id, value) => { flags.set(id, value) },
  }
}

async function settle() {
  for (let i = 0; i < 5; i++) {
    await new Promise(r => setTimeout(r, 0))
    await nextTick()
  }
}

interface Setup {
  segments?: string[]
  reply?: unknown
  fails?: boolean
  gameId?: number | null
  signedIn?: boolean
  preferences?: ReturnType<typeof memoryPreferences>
}

function open(setup: Setup = {}) {
  const gameId = ref<number | null>(setup.gameId === undefined ? 7 : setup.gameId)
  const replace = vi.fn()
  const onForgetPreviews = vi.fn()
  const fetchList = vi.fn(async () => {
    if (setup.fails) throw new Error('HTTP 500')
    return setup.reply !== undefined ? setup.reply : achievementsList(setup.signedIn ?? true)
  })
  const preferences = setup.preferences ?? memoryPreferences()
  const list = useAchievementsList({
    gameId,
    gameTitle: ref('Северный предел'),
    gameLoading: ref(false),
    stats: ref({ total_players: 120, platinum_count: 12, perfect_count: 9 }),
    routeGameId: '7',
    segments: setup.segments ?? [],
    fetchList,
    replace,
    preferences,
    onForgetPreviews,
  })
  return { list, gameId, replace, fetchList, preferences, onForgetPreviews }
}

describe('achievements list: choosing a platform', () => {
  beforeEach(() => sessionStorage.clear())
  afterEach(() => vi.restoreAllMocks())

  it('without a slug or a stored platform goes to the latest unlock and replaces the address', async () => {
    const { list, replace, fetchList } = open()
    await settle()
    expect(fetchList).toHaveBeenCalledWith(7)
    expect(list.currentPlatform.value?.platform_title).toBe('Xbox')
    expect(list.currentRecord.value?.platform_info_id).toBe(201)
    expect(replace).toHaveBeenCalledWith('/games/7/achivements/xbox')
    expect(sessionStorage.getItem('last-platform-7')).toBe('2')
  })

  it('keeps an address whose slug names a platform, in any case', async () => {
    sessionStorage.setItem('last-platform-7', '2')
    const { list, replace } = open({ segments: ['STEAM', 'ignored'] })
    await settle()
    expect(list.currentPlatform.value?.platform_title).toBe('Steam')
    expect(replace).not.toHaveBeenCalled()
    expect(list.subtitle.value).toBe('Все достижения: Steam')
    expect(list.head.value.title).toBe('Северный предел — Достижения Steam')
  })

  it('corrects an unknown slug with the stored platform', async () => {
    sessionStorage.setItem('last-platform-7', '3')
    const { list, replace } = open({ segments: ['nintendo'] })
    await settle()
    expect(list.currentPlatform.value?.platform_title).toBe('PlayStation')
    expect(list.currentRecord.value?.platform_info_id).toBe(301)
    expect(replace).toHaveBeenCalledWith('/games/7/achivements/playstation')
  })

  it('waits for the game record before it asks for the list, and asks once', async () => {
    const { gameId, fetchList } = open({ gameId: null })
    await settle()
    expect(fetchList).not.toHaveBeenCalled()
    gameId.value = 7
    await settle()
    gameId.value = 7.0
    await settle()
    expect(fetchList).toHaveBeenCalledTimes(1)
  })

  it('sends an old view address to the achievement page and loads nothing', async () => {
    const { replace, fetchList } = open({ segments: ['view', '15', 'x'] })
    await settle()
    expect(replace).toHaveBeenCalledWith('/games/7/achivements/view/15')
    expect(fetchList).not.toHaveBeenCalled()
  })

  it('a list that answers after the page was left chooses nothing and moves nobody', async () => {
    const page = effectScope()
    const { list, replace, fetchList } = page.run(() => open())!
    page.stop()
    await settle()
    expect(fetchList).toHaveBeenCalledWith(7)
    expect(replace).not.toHaveBeenCalled()
    expect(list.selectedPlatformId.value).toBeNull()
    expect(sessionStorage.getItem('last-platform-7')).toBeNull()
  })
})

describe('achievements list: loading', () => {
  beforeEach(() => sessionStorage.clear())

  it.each([
    ['a failed request', { fails: true }, 'failed'],
    ['an object instead of a list', { reply: { detail: 'x' } }, 'empty'],
    ['an empty list', { reply: [] }, 'empty'],
    ['records without achievements', { reply: [{ platform_id: 1, platform_title: 'Steam', game_platform_infos: [{ platform_info_id: 1, achievements: [] }] }] }, 'no-current'],
  ])('shows its state after %s', async (_, setup, state) => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const { list } = open(setup as Setup)
    expect(list.state.value).toBe('loading')
    await settle()
    expect(list.state.value).toBe(state)
    expect(list.listLoading.value).toBe(false)
    expect(list.hasHeaderRegions.value).toBe(false)
    if (state === 'failed') {
      expect(list.loadError.value).toBe('Не удалось загрузить достижения. Попробуйте обновить страницу позже.')
      expect(console.error).toHaveBeenCalledWith('Failed to load achievements', expect.any(Error))
      expect(list.selectedPlatformId.value).toBeNull()
    }
    vi.restoreAllMocks()
  })
})

describe('achievements list: records, filters and the switch', () => {
  beforeEach(() => sessionStorage.clear())

  it('offers one button per owned PlayStation record and resets filter and search when the record changes', async () => {
    const { list, replace, onForgetPreviews } = open({ segments: ['playstation'] })
    await settle()
    const ps = list.buttons.value.filter(b => b.platform.platform_title === 'PlayStation')
    expect(ps.map(b => [b.kind, b.label, b.progress, b.tooltip, b.marked])).toEqual([
      ['record', 'CUSA12345_00', '3/18', 'PlayStation CUSA12345_00', true],
      ['record', 'PPSA04567_00', '1/18', 'PlayStation PPSA04567_00', false],
    ])
    expect(ps[0].unique).toEqual({ count: 1, tooltip: '1 уникальных для этой платформы' })

    list.pressFilter('achieved')
    list.search.value = 'шаг'
    await nextTick()
    expect(list.counter.value).toBe('1/18')
    onForgetPreviews.mockClear()

    list.pressRecord(ps[1].platform, ps[1].record!)
    await nextTick()
    expect(list.currentRecord.value?.platform_info_id).toBe(302)
    expect(list.activeFilter.value).toBe('all')
    expect(list.search.value).toBe('')
    expect(onForgetPreviews).toHaveBeenCalled()
    expect(replace).not.toHaveBeenCalled()
  })

  it('keeps the address when a record of another platform is chosen, but remembers the platform', async () => {
    const { list, replace } = open({ segments: ['playstation'] })
    await settle()
    const steam = list.platforms.value[0] as PlatformAchievements
    list.pressRecord(steam, steam.game_platform_infos[0])
    await nextTick()
    expect(list.subtitle.value).toBe('Все достижения: Steam')
    expect(replace).not.toHaveBeenCalled()
    expect(sessionStorage.getItem('last-platform-7')).toBe('1')
  })

  it('shows a visitor "--/" buttons and moves the address with a platform button', async () => {
    const { list, replace } = open({ segments: ['steam'], signedIn: false })
    await settle()
    expect(list.buttons.value.map(b => [b.kind, b.progress, b.marked])).toEqual([
      ['platform', '--/18', true], ['platform', '--/17', false], ['platform', '--/18', false],
    ])
    list.pressPlatform(list.buttons.value[1].platform)
    expect(replace).toHaveBeenCalledWith('/games/7/achivements/xbox')
    replace.mockClear()
    list.pressPlatform(list.buttons.value[0].platform)
    expect(replace).not.toHaveBeenCalled()
    expect(list.ownRecord.value).toBe(false)
  })

  it('never chooses a filter without achievements and returns to "all" when the counts drop', async () => {
    const { list } = open({ segments: ['playstation'] })
    await settle()
    list.pressFilter('online')
    expect(list.activeFilter.value).toBe('online')
    list.pressFilter('online')
    expect(list.activeFilter.value).toBe('all')
    list.pressFilter('dlc')
    await nextTick()
    expect(list.groups.value.map(g => g.title)).toEqual(['Каменный берег', 'Ледяная корона'])

    list.pressFilter('achieved')
    expect(list.activeFilter.value).toBe('achieved')
    // The same list again, without the player's unlocks.
    list.platforms.value = achievementsList(true).map((p: PlatformAchievements) => ({
      ...p,
      game_platform_infos: p.game_platform_infos.map(r => ({ ...r, achievements: r.achievements!.map(a => ({ ...a, achieved: false })) })),
    }))
    await nextTick()
    expect(list.counts.value.achieved).toBe(0)
    expect(list.activeFilter.value).toBe('all')
    expect(list.panel.value.statusChips[0]).toMatchObject({ filter: 'achieved', disabled: true })
  })

  it('masks locked secrets until the switch is on, and keeps the switch per game', async () => {
    const preferences = memoryPreferences()
    const { list } = open({ segments: ['xbox'], preferences })
    await settle()
    const secret = list.currentAchievements.value.find(a => a.title === 'Голос из колодца')!
    expect(list.switchEnabled.value).toBe(true)
    expect(list.masked(secret)).toBe(true)

    list.search.value = 'WELL'
    await nextTick()
    expect(list.filtered.value).toEqual([secret])
    expect(list.masked(secret)).toBe(true)

    list.showHidden.value = true
    expect(preferences.flags.get(7)).toBe(true)
    expect(list.masked(secret)).toBe(false)

    const again = open({ segments: ['xbox'], preferences })
    await settle()
    expect(again.list.showHidden.value).toBe(true)
  })

  it('takes the stats row from the current platform and the game counts', async () => {
    const { list } = open({ segments: ['steam'] })
    await settle()
    expect(list.stats.value).toEqual({
      platinum: { difficulty: 6, playthroughs: 1, hours: 55 },
      platinumPlayers: '12/120',
      perfectPlayers: '9/120',
    })
    const xbox = list.platforms.value[1] as PlatformAchievements
    list.pressRecord(xbox, xbox.game_platform_infos[0])
    await nextTick()
    expect(list.stats.value.platinum).toEqual({ difficulty: null, playthroughs: null, hours: null })
  })
})

describe('achievements list: the request and the router it uses by default', () => {
  afterEach(() => {
    vi.unstubAllGlobals()
    sessionStorage.clear()
  })

  it.each([
    ['with the token while one is held', 'tok', { Authorization: 'Bearer tok' }],
    ['without any header for a visitor', null, {}],
  ])('asks for the list %s', async (_, token, headers) => {
    const backend = stubBackend()
    backend.reply(200, achievementsList(!!token))
    if (token) signIn(token)
    const navigateTo = vi.fn()
    const store = memoryPreferences()
    vi.stubGlobal('useNuxtApp', () => ({ runWithContext: (fn: () => unknown) => fn() }))
    vi.stubGlobal('useGamePreferencesStore', () => store)
    vi.stubGlobal('navigateTo', navigateTo)
    const list = useAchievementsList({ gameId: ref(7), routeGameId: '7', segments: [] })
    await settle()
    expect(backend.requests).toHaveLength(1)
    expect(backend.last()).toMatchObject({ url: 'https://api.test/api/game/public/7/achievements/', method: 'GET' })
    expect(backend.last().headers).toEqual(headers)
    expect(navigateTo).toHaveBeenCalledWith(`/games/7/achivements/${token ? 'xbox' : 'steam'}`, { replace: true })
    list.showHidden.value = true
    expect(store.flags.get(7)).toBe(true)
  })
})

it('recomputes 2,000 achievements on every keystroke in a few milliseconds', async () => {
  const { list } = open({ segments: ['playstation'], reply: largeAchievementsList(2000) })
  await settle()
  expect(list.counter.value).toBe('2000/2000')
  let longest = 0
  for (const text of ['з', 'за', 'зад', 'задание 1', 'задание 19', '']) {
    const started = performance.now()
    list.search.value = text
    void list.groups.value
    void list.panel.value
    longest = Math.max(longest, performance.now() - started)
  }
  console.info(`2,000 achievements: longest recompute ${longest.toFixed(1)} ms`)
  expect(list.counter.value).toBe('2000/2000')
  // Generous for a slow machine; a quadratic slip crosses it.
  expect(longest).toBeLessThan(200)
})
