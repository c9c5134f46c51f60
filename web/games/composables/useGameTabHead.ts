// Title and description of a game tab: the game's title (or "Игра") and the
// tab's name; the title template adds the site's name. Tabs of their own
// kind bring their own description.
import { computed } from 'vue'
import type { Ref } from 'vue'
import type { GameRecord } from '../types/game'
import { GAME_TAB_DESCRIPTION, gameTitleOr } from '../utils/gameHeader'

export function useGameTabHead(gameData: Ref<GameRecord>, tab: string | null, description = GAME_TAB_DESCRIPTION) {
  const title = computed(() => (tab === null ? gameTitleOr(gameData.value) : `${gameTitleOr(gameData.value)} — ${tab}`))
  useHead({ title })
  useSeoMeta({ description })
}
