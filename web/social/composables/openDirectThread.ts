// Bringing the signed-in user into the one-to-one conversation with another
// player: find it with a fresh thread list, create it when there is none,
// open it. One routine for the friends page and the public gamer page; only
// the entry checks, one message and the guard against a second start differ.
// It works on the chat API alone: the chat store learns of a new
// conversation when the conversation view loads it.
import { computed, ref } from 'vue'
import { nonEmptyText } from '#core/utils/present'
import { pageLifetime } from '#core/api'
import { useUserStore } from '#core/stores/user'
import { SIGN_IN_PAGE } from '#core/utils/session/signIn'
import { viewerSignedIn } from '#core/utils/session'
import type { ChatApiResult, ChatId, CreateThreadPayload, RelationshipStatus } from '../types/chat'
import { createThread, getThreads } from '../api/chat'
import { findDirectThreadId, normalizeUserId, threadPath } from '../utils/directThread'
import { sameUser } from '../utils/socialRecords'

export type DirectThreadCaller = 'friends' | 'gamer'

export interface DirectThreadEffects {
  getThreads: () => Promise<ChatApiResult>
  // Must hand a 403 back instead of moving the page (see below).
  createThread: (payload: CreateThreadPayload) => Promise<ChatApiResult>
  navigate: (path: string) => unknown
  alert: (text: string) => void
}

// What the gamer page's entry checks read of the viewer.
export interface DirectThreadViewer {
  signedIn: () => boolean
  ownId: () => unknown
  relationship: (userId: ChatId | undefined) => RelationshipStatus
}

export const DIRECT_THREAD_TEXTS = {
  restricted: 'Этот игрок ограничил сообщения.',
  noFriendId: 'Не удалось определить пользователя для диалога.',
  noGamerId: 'Не удалось открыть диалог: пользователь не найден.',
  notCreated: 'Не удалось создать беседу.',
  tryLater: 'Не удалось открыть диалог. Попробуйте позже.',
} as const

function errorText(data: unknown): string | undefined {
  const error = (data as { error?: unknown } | null)?.error
  return nonEmptyText(error) ? error : undefined
}

export function createDirectThreadOpener(caller: DirectThreadCaller, viewer: DirectThreadViewer, effects: DirectThreadEffects) {
  // The id whose opening runs; on the gamer page only "some opening runs" counts.
  const pending = ref<ChatId | null>(null)
  const opening = computed(() => pending.value !== null)

  // The friends page's message button: disabled while its friend's opening
  // runs. A row without an id matches the empty mark, as the page always had it.
  const isPending = (userId: unknown): boolean => (pending.value ?? null) === (normalizeUserId(userId) ?? null)

  async function lookUp(wanted: ChatId): Promise<ChatId | null> {
    try {
      const reply = await effects.getThreads()
      if (reply.ok) return findDirectThreadId(reply.data, wanted)
      console.error('Не удалось получить список бесед:', reply.data)
    } catch (failure) {
      console.error('Ошибка при загрузке бесед:', failure)
    }
    return null
  }

  // False when the caller's checks end the press here.
  function admitted(wanted: ChatId | undefined): wanted is ChatId {
    if (caller === 'friends') {
      if (wanted === undefined) {
        effects.alert(DIRECT_THREAD_TEXTS.noFriendId)
        return false
      }
      return pending.value !== wanted
    }
    if (!viewer.signedIn()) {
      void effects.navigate(SIGN_IN_PAGE)
      return false
    }
    if (viewer.relationship(wanted) === 'BLOCKED_BY_THEM') {
      effects.alert(DIRECT_THREAD_TEXTS.restricted)
      return false
    }
    if (wanted === undefined) {
      effects.alert(DIRECT_THREAD_TEXTS.noGamerId)
      return false
    }
    if (sameUser(wanted, viewer.ownId())) {
      void effects.navigate('/user/messages')
      return false
    }
    return !opening.value
  }

  async function openDirectThread(userId: unknown): Promise<void> {
    const wanted = normalizeUserId(userId)
    if (!admitted(wanted)) return
    pending.value = wanted
    try {
      let threadId = await lookUp(wanted)
      if (threadId === null) {
        const created = await effects.createThread({ thread_type: 'DIRECT', participant_ids: [wanted] })
        // The look-up just before passed with the same token, so a 403 here is
        // the addressee refusing messages, not a lost sign-in.
        if (created.status === 403) {
          effects.alert(errorText(created.data) ?? DIRECT_THREAD_TEXTS.restricted)
          return
        }
        if (created.ok) {
          const id = (created.data as { id?: unknown } | null)?.id
          threadId = id === undefined || id === null ? null : id as ChatId
        } else {
          // Someone may have created it meanwhile.
          threadId = await lookUp(wanted)
          if (threadId === null) throw new Error(errorText(created.data) ?? DIRECT_THREAD_TEXTS.notCreated)
        }
      }
      if (threadId === null) {
        effects.alert(DIRECT_THREAD_TEXTS.tryLater)
        return
      }
      await effects.navigate(threadPath(threadId))
    } catch (failure) {
      console.error('Ошибка открытия сообщений:', failure)
      effects.alert((failure instanceof Error && failure.message) || DIRECT_THREAD_TEXTS.tryLater)
    } finally {
      pending.value = null
    }
  }

  return { pending, opening, isPending, openDirectThread }
}

/** The opener wired to the stores, the router and the browser's alert. */
export function useOpenDirectThread(caller: DirectThreadCaller) {
  const nuxtApp = useNuxtApp()
  const user = useUserStore()
  const friends = useFriendsStore()
  const ownRecord = () => user.user as { id?: unknown } | undefined
  // The opening belongs to the page that asked for it: once the player has
  // left for another page, its answers move nobody and alert nothing.
  const page = pageLifetime()
  return createDirectThreadOpener(caller, {
    signedIn: viewerSignedIn,
    ownId: () => ownRecord()?.id,
    relationship: userId => friends.getRelationshipStatus(userId),
  }, {
    getThreads: () => page.run(getThreads),
    createThread: payload => page.run(() => createThread(payload, { returnForbidden: true })),
    navigate: path => page.ended ? undefined : nuxtApp.runWithContext(() => navigateTo(path)),
    alert: (text) => { if (!page.ended) window.alert(text) },
  })
}
