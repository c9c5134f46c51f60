// The data of every game tab page: the public game record, the account check,
// the player's record of the game and the game-wide achievement counts, read
// strictly one after another. Core helpers (useRoute, useApi, useAuthStore,
// showError) come from the framework's auto-imports; those called after an
// await run inside the app's context, which an await loses.
import { ref, watch } from 'vue'
import { latestOf, lifetime, orThrow, pageLifetime } from '#core/api'
import { getAchievementStats, getGame, getUserGame } from '../api/game'
import { carriesError } from '../utils/replyError'
import type { AchievementStats, GameRecord, UserGameRecord } from '../types/game'

export const ZERO_ACHIEVEMENT_STATS: Readonly<AchievementStats> = Object.freeze({
  total_players: 0,
  platinum_count: 0,
  perfect_count: 0,
  friends_with_platinum: 0,
})

export function useGamePage() {
  const route = useRoute()
  const nuxtApp = useNuxtApp()
  const inApp = <T>(fn: () => T): T => nuxtApp.runWithContext(fn) as T
  const gameData = ref<GameRecord>({})
  const gameUserData = ref<UserGameRecord>({})
  const achievementsStats = ref<AchievementStats | Record<string, never>>({})
  const loading = ref(true)
  // Handed on to the frame unchanged; nothing here fills it.
  const subscriptionInfo = ref('')

  // Every read is made once: the request helper would otherwise repeat a
  // failed one. The reads belong to the page and to the latest load: once
  // the page is left, or a newer load has begun, no answer (not even a
  // failure's error page) reaches what the player now sees.
  const loads = latestOf(pageLifetime())

  async function load(id: string) {
    let own = loads()

    loading.value = true
    try {
      const game = orThrow(await own.run(signal => getGame(id, signal)))
      gameData.value = game ?? {}
      loading.value = false
    } catch (error) {
      console.error(error)
      inApp(() => showError({ statusCode: 404, statusMessage: 'Игра не найдена' }))
      // The error page takes this page's place: the remaining reads still go
      // out (the account read's 401 still ends a refused session).
      own = lifetime()
    }

    try {
      const account = await own.run(() => inApp(() => useApi('user/')))
      if (account?.error?.value) console.error('Ошибка загрузки пользователя:', account.error.value)
    } catch (error) {
      console.error('Ошибка загрузки пользователя:', error)
    }

    if (inApp(() => useAuthStore().signedIn)) {
      try {
        const reply = orThrow(await own.run(signal => getUserGame(id, signal)))
        if (carriesError(reply)) console.error('Ошибка при загрузке данных игры:', reply.error)
        else gameUserData.value = reply ?? {}
      } catch (error) {
        console.error('Ошибка при запросе данных игры:', error)
      }
    }

    try {
      const stats = orThrow(await own.run(signal => getAchievementStats(id, signal)))
      achievementsStats.value = stats ?? { ...ZERO_ACHIEVEMENT_STATS }
    } catch (error) {
      console.error('Ошибка при загрузке статистики достижений:', error)
      achievementsStats.value = { ...ZERO_ACHIEVEMENT_STATS }
    }
  }

  watch(
    () => route.params.id,
    (id) => {
      const value = Array.isArray(id) ? id[0] : id
      if (value !== undefined && value !== null && value !== '') void load(String(value))
    },
    { immediate: true },
  )

  return { gameData, gameUserData, achievementsStats, loading, subscriptionInfo }
}
