// What each block of the progress card reads alike: the game's details, how
// long it was played and the one change of a detail.
import { computed } from 'vue'
import type { UserGameRecord } from '../types/game'
import { playedTime } from '../utils/gameProgress'
import type { useGameProgress } from './useGameProgress'

export interface ProgressBlockProps {
  gameUserData: UserGameRecord
  progress: ReturnType<typeof useGameProgress>
}

export function useProgressBlock(props: ProgressBlockProps) {
  const details = computed(() => props.progress.details)
  const time = computed(() => playedTime(props.gameUserData))
  return { details, time, change: props.progress.change }
}
