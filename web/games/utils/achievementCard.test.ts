import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { AchievementRecord } from '../types/achievements'
import {
  achievementPageAddress, achievementCardDescription, achievementCardPicture, achievementCardStatus, achievementCardTitle, formatUnlockDate, isMasked,
} from './achievementCard'
import { achievementsHead, achievementsSubtitle, achievementsContentState } from './achievementsPage'

const HIDDEN_PICTURE = 'https://files.example/hide-achievement.png'

describe('masking', () => {
  it.each([
    [{ hidden: true, achieved: false }, false, true],
    [{ hidden: true, achieved: false }, true, false],
    [{ hidden: true, achieved: true }, false, false],
    [{ hidden: false, achieved: false }, false, false],
    [{}, false, false],
  ])('%j with show-hidden %s is masked: %s', (fields, showHidden, masked) => {
    expect(isMasked(fields, showHidden)).toBe(masked)
  })
})

describe('card texts', () => {
  it.each([
    [{ title: 'Тень', title_en: 'Shadow' }, false, 'Тень / Shadow'],
    [{ title: 'Тень', title_en: 'Shadow' }, true, 'Это скрытое достижение'],
    [{ title: 'Shadow', title_en: 'Shadow' }, false, 'Shadow'],
    [{ title: '', title_en: 'Shadow' }, false, 'Shadow'],
    [{ title: 'Тень' }, false, 'Тень'],
    [{}, false, 'Без названия'],
    [{ title: '', title_en: '' }, true, 'Это скрытое достижение'],
  ])('%j masked %s is titled %j', (fields, masked, title) => {
    expect(achievementCardTitle({ id: 1, ...fields }, masked)).toBe(title)
  })

  it.each([
    [{ description: 'Убейте босса' }, false, 'Убейте босса'],
    [{ description: 'Убейте босса' }, true, 'оно скрыто во избежание спойлеров'],
    [{ description: '' }, false, ''],
    [{}, false, ''],
  ])('%j masked %s is described %j', (fields, masked, text) => {
    expect(achievementCardDescription({ id: 1, ...fields }, masked)).toBe(text)
  })
})

describe('card picture', () => {
  const buildImageUrl = vi.fn((path: unknown, fallback: unknown) =>
    typeof path === 'string' && path ? `https://api.example/${path.replace(/^\//, '')}` : fallback)
  beforeEach(() => { vi.stubGlobal('buildImageUrl', buildImageUrl) })
  afterEach(() => { vi.unstubAllGlobals(); buildImageUrl.mockClear() })

  it.each([
    [{ icon: '/media/a.png' }, false, 'https://api.example/media/a.png'],
    [{ icon: '/media/a.png' }, true, HIDDEN_PICTURE],
    [{ icon: '' }, false, HIDDEN_PICTURE],
    [{}, true, HIDDEN_PICTURE],
  ])('%j masked %s shows %j', (fields, masked, src) => {
    expect(achievementCardPicture({ id: 1, ...fields }, masked, HIDDEN_PICTURE)).toBe(src)
  })

  it('asks for the address without a fallback picture', () => {
    achievementCardPicture({ id: 1, icon: 'x.png' }, false, HIDDEN_PICTURE)
    expect(buildImageUrl).toHaveBeenCalledWith('x.png', null)
  })
})

describe('card status', () => {
  const unlocked: AchievementRecord = { id: 1, achieved: true, achieved_time: '2024-03-05T12:00:00' }

  it.each([
    [unlocked, false, { achieved: true, label: 'Получено', date: '05.03.24' }],
    [{ id: 2, achieved: true }, true, { achieved: true, label: 'Получено', date: '' }],
    [{ id: 3, achieved: false }, true, { achieved: false, label: 'Ещё не получено', date: '' }],
    [{ id: 3, achieved: false }, false, null],
  ])('%j on own record %s', (a, own, status) => {
    const shown = achievementCardStatus(a, own)
    if (status === null) expect(shown).toBeNull()
    else expect(shown).toMatchObject(status)
  })

  it.each([
    ['2024-03-05T12:00:00', '05.03.24'],
    ['2009-12-31T23:59:00', '31.12.09'],
    [new Date(2000, 0, 1), '01.01.00'],
    [undefined, ''],
    [null, ''],
    ['', ''],
    ['not a date', ''],
    [{}, ''],
  ])('short date of %j is %j', (value, text) => {
    expect(formatUnlockDate(value)).toBe(text)
  })

  it.each([['2024-03-05', '05.03.24'], ['2025-01-01', '01.01.25']])('a bare date %s is that day west of Greenwich too', (value, text) => {
    const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env
    const tz = env.TZ
    env.TZ = 'America/New_York'
    try {
      expect(formatUnlockDate(value)).toBe(text)
    } finally {
      env.TZ = tz
    }
  })

  it.each<[unknown, unknown, string | null]>([
    [7, 15, '/games/7/achivements/view/15'],
    ['7', '15', '/games/7/achivements/view/15'],
    [7, '../../../user/profile', '/games/7/achivements/view/..%2F..%2F..%2Fuser%2Fprofile'],
    ['7?tab=1#x', 'a b', '/games/7%3Ftab%3D1%23x/achivements/view/a%20b'],
    [7, '..', null],
    ['.', 15, null],
    [7, '', null],
    [7, null, null],
    [{ id: 7 }, 15, null],
  ])('links game %j, achievement %j to %j, each id one segment', (gameId, achievementId, address) => {
    expect(achievementPageAddress(gameId, achievementId)).toBe(address)
  })
})

describe('page texts', () => {
  it.each([
    ['Ведьмак 3', 'Steam', 'Ведьмак 3 — Достижения Steam',
      'Полный список достижений и прогресса по игре Ведьмак 3 на платформе Steam.'],
    ['Ведьмак 3', null, 'Ведьмак 3 — Достижения', 'Полный список достижений и прогресса по игре Ведьмак 3.'],
    [undefined, 'Xbox', 'Игра — Достижения Xbox', 'Полный список достижений и прогресса по игре Игра на платформе Xbox.'],
  ])('game %j on %j', (game, platform, title, description) => {
    expect(achievementsHead(game, platform)).toEqual({ title, description })
  })

  it('writes the subtitle only while a platform is selected', () => {
    expect(achievementsSubtitle('PlayStation')).toBe('Все достижения: PlayStation')
    expect(achievementsSubtitle(null)).toBe('')
  })

  const ready = { gameLoading: false, listLoading: false, loadError: null, platformCount: 2, currentCount: 10, shownCount: 4 }
  it.each([
    [{ gameLoading: true }, 'loading'],
    [{ listLoading: true, loadError: 'x' }, 'loading'],
    [{ loadError: 'Не удалось', platformCount: 0 }, 'failed'],
    [{ platformCount: 0, currentCount: 0 }, 'empty'],
    [{ currentCount: 0, shownCount: 0 }, 'no-current'],
    [{ shownCount: 0 }, 'nothing-found'],
    [{}, 'groups'],
  ])('content with %j is %s', (changes, state) => {
    expect(achievementsContentState({ ...ready, ...changes })).toBe(state)
  })
})
