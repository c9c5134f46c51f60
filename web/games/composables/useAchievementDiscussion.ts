// What the pieces of one achievement's discussion share: the achievement, the
// one reply form open at a time, the page's toasts, the signed-in test of
// every write and the read of the list after it. The discussion provides it;
// its form and comments take it.
import { inject, provide, ref, type InjectionKey, type Ref } from 'vue'
import { useToast } from 'primevue/usetoast'
import { useAuthStore } from '#core/stores/auth'

export interface DiscussionSource {
  achievementId: number
  // Reads the list again; a failed read keeps the list shown.
  reload: () => Promise<void>
}

export interface AchievementDiscussion {
  achievementId: () => number
  reload: () => Promise<void>
  // The comment whose reply form is open.
  replyTarget: Ref<number | null>
  warn: (summary: string, detail: string, life: number) => void
  fail: (detail: string, life: number, summary?: string) => void
  done: (detail: string) => void
  // Every write asks it first: false, with a warning, for a visitor.
  signedInFor: (detail: string) => boolean
}

const DISCUSSION: InjectionKey<AchievementDiscussion> = Symbol('achievement-discussion')

export function provideAchievementDiscussion(source: DiscussionSource): void {
  const toast = useToast()
  const auth = useAuthStore()
  const warn = (summary: string, detail: string, life: number) => toast.add({ severity: 'warn', summary, detail, life })
  const discussion: AchievementDiscussion = {
    achievementId: () => source.achievementId,
    reload: () => source.reload(),
    replyTarget: ref(null),
    warn,
    fail: (detail, life, summary = 'Ошибка') => toast.add({ severity: 'error', summary, detail, life }),
    done: detail => toast.add({ severity: 'success', summary: 'Успешно', detail, life: 2000 }),
    signedInFor: (detail) => {
      if (auth.isAuthenticated) return true
      warn('Требуется авторизация', detail, 3000)
      return false
    },
  }
  provide(DISCUSSION, discussion)
}

export function useAchievementDiscussion(): AchievementDiscussion {
  const discussion = inject(DISCUSSION)
  if (!discussion) throw new Error('A part of the discussion outside AchievementDiscussion')
  return discussion
}
