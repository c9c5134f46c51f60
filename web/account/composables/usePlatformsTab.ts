// The platforms tab's state and actions: a lookup per card, the link that
// follows it, the Steam key, and the access re-checks. The state lives as
// long as the page. A lookup's every press sends its own request and each
// reply is applied as it arrives; a write (a link, the key, a re-check) takes
// no second press while it is under way: a code or a key checked twice would
// answer the second time that it failed.
import { reactive } from 'vue'
import type { ApiResult } from '#core/api'
import {
  checkPsnPrivacy, checkSteamPrivacy, confirmSteamId, confirmSteamKey, deleteSteamKey, lookupPsn, lookupSteamAvatar,
  lookupXbox, verifyPsnCode, verifyXboxCode,
} from '../api/platforms'
import type { ActionResult, PsnAvatar } from '../types/profile'
import type { ProfileAccount } from './useProfileAccount'
import { useWriteLock } from '#core/composables/useWriteLock'

export const LINKED_READABLE = 'Успех. Закрой окно и радуйся жизни'
export const LINKED_NO_ACCESS = 'Проблема с доступом к данным. Закрой окно и кликни на красный знак'
export const VERIFY_FAILED = 'Упс. Что-то не так. Проверь правильность кода или обратись в тех. поддержку'
export const STILL_NO_ACCESS = 'Проблема с доступом к данным всё ещё есть'
export const STEAM_NOT_FOUND = 'Не удалось получить данные. Или такого Steam ID не существует или он уже назначен другому пользователю. Пожалуйста, проверьте Steam ID и попробуйте снова. Steam ID состоит только из цифр'
export const XBOX_NOT_FOUND = 'Упс. Или такого профиля не существует, либо он уже прикреплён к другому аккаунту. Перепроверь ещё раз. Также убедись что ты не используешь символ #. Он не нужен'
export const PSN_NOT_FOUND = 'Упс. Или такого профиля не существует, либо он уже прикреплён к другому аккаунту. Если твой профиль скрыт от всех в настройках приватности, то это тоже может вести к ошибке. Перепроверь ещё раз.'

export interface LinkCardState {
  lookupOffered: boolean
  // The confirmation dialog is open while it holds a picture.
  picture: string
  code: string
  message: string
  // The failure dialog is open while it holds a text.
  failure: string
  // The id the last answered lookup was made with: the link confirms that one.
  lookedUp: string
}

export interface AccessState {
  open: boolean
  message: string
}

const card = (): LinkCardState => ({ lookupOffered: false, picture: '', code: '', message: '', failure: '', lookedUp: '' })

const succeeded = (reply: ApiResult<ActionResult>) => reply.ok && reply.data?.success === true
const nonEmptyText = (value: unknown): string => (typeof value === 'string' ? value : '')
const codeText = (value: unknown): string => (typeof value === 'string' || typeof value === 'number' ? String(value) : '')

// The first picture of size "xl", or null.
export function xlAvatar(avatars: PsnAvatar[]): PsnAvatar | null {
  return avatars.find(a => a && a.size === 'xl') ?? null
}

export function usePlatformsTab(account: ProfileAccount) {
  const { form } = account
  const steam = reactive(card())
  const xbox = reactive(card())
  const ps = reactive(card())
  const steamAccess = reactive<AccessState>({ open: false, message: '' })
  const psAccess = reactive<AccessState>({ open: false, message: '' })
  const steamKey = reactive({ sendOffered: false, dialogOpen: false, refused: false, deleteOpen: false })
  const writes = useWriteLock<'steam' | 'xbox' | 'ps' | 'key' | 'keyDelete' | 'steamAccess' | 'psAccess'>()

  // A lookup's answer on its card: the found profile's picture (and code) to
  // confirm, or the platform's own "not found" text.
  function showLookup(state: LinkCardState, id: string, found: { picture: string, code?: string } | null, notFound: string) {
    if (!found) {
      state.failure = notFound
      return
    }
    state.lookedUp = id
    state.lookupOffered = false
    if (found.code !== undefined) state.code = found.code
    state.picture = found.picture
  }

  async function lookupSteam() {
    const id = form.steam_id
    const reply = await lookupSteamAvatar(id)
    if (reply.ok) steam.failure = ''
    showLookup(steam, id, reply.ok ? { picture: nonEmptyText(reply.data?.avatar_url) } : null, STEAM_NOT_FOUND)
  }

  const confirmSteam = () => writes.run(confirmSteamNow, 'steam')
  async function confirmSteamNow() {
    const id = steam.lookedUp
    const confirmed = await confirmSteamId(id)
    if (!confirmed.ok) {
      console.error('Error in confirmSteamId:', confirmed.message)
      return
    }
    if (confirmed.data?.success === true) {
      account.steamLinked.value = true
      const privacy = await checkSteamPrivacy(id)
      if (!privacy.ok) {
        console.error('Error in confirmSteamId:', privacy.message)
        return
      }
      if (privacy.data?.success === true) {
        steam.message = LINKED_READABLE
        steamKey.dialogOpen = true
      } else {
        steam.message = LINKED_NO_ACCESS
      }
    }
    void account.loadAccount()
  }

  const checkKey = () => writes.run(checkKeyNow, 'key')
  async function checkKeyNow() {
    const reply = await confirmSteamKey(form.steam_key)
    if (succeeded(reply)) {
      steamKey.refused = false
      steamKey.dialogOpen = false
      steamKey.sendOffered = false
      void account.loadAccount()
    } else if (!reply.ok) {
      steamKey.refused = true
      console.error('Ошибка при подтверждении ключа Steam:', reply.message)
    } else if (reply.data?.error !== undefined && reply.data?.error !== null) {
      steamKey.refused = true
    }
  }

  const deleteKey = () => writes.run(deleteKeyNow, 'keyDelete')
  async function deleteKeyNow() {
    const reply = await deleteSteamKey()
    if (succeeded(reply)) {
      steamKey.deleteOpen = false
      void account.loadAccount()
    } else if (!reply.ok) {
      console.error('Ошибка при удалении ключа Steam:', reply.message)
    }
  }

  async function recheckAccess(access: AccessState, check: () => Promise<ApiResult<ActionResult>>) {
    access.message = ''
    const reply = await check()
    if (!reply.ok) {
      console.error('Ошибка при проверке доступа:', reply.message)
    } else if (reply.data?.success === true) {
      access.open = false
      void account.loadAccount()
    } else {
      access.message = STILL_NO_ACCESS
    }
  }

  async function lookupXboxTag() {
    const id = form.xbox_id
    const reply = await lookupXbox(id)
    const found = reply.ok ? { code: codeText(reply.data?.xbox_otp), picture: nonEmptyText(reply.data?.avatar) } : null
    showLookup(xbox, id, found, XBOX_NOT_FOUND)
  }

  const confirmXbox = () => writes.run(confirmXboxNow, 'xbox')
  async function confirmXboxNow() {
    xbox.message = ''
    const reply = await verifyXboxCode(xbox.lookedUp)
    if (!reply.ok) {
      console.error('Error in verifyXboxCode:', reply.message)
      xbox.message = VERIFY_FAILED
    } else if (reply.data?.success === true) {
      xbox.message = LINKED_READABLE
      account.xboxLinked.value = true
      void account.loadAccount()
    }
  }

  async function lookupPsnId() {
    const id = form.ps_id
    const reply = await lookupPsn(id)
    const avatars = reply.ok ? reply.data?.profile?.avatars : undefined
    const found = Array.isArray(avatars)
      ? { code: codeText(reply.ok ? reply.data?.psn_otp : ''), picture: nonEmptyText(xlAvatar(avatars)?.url) }
      : null
    showLookup(ps, id, found, PSN_NOT_FOUND)
  }

  const confirmPsn = () => writes.run(confirmPsnNow, 'ps')
  async function confirmPsnNow() {
    ps.message = ''
    const id = ps.lookedUp
    const verified = await verifyPsnCode(id)
    if (!succeeded(verified)) {
      if (!verified.ok) console.error('Error in verifyPsnCode:', verified.message)
      ps.message = VERIFY_FAILED
      return
    }
    account.psLinked.value = true
    const privacy = await checkPsnPrivacy(id)
    if (!privacy.ok) {
      console.error('Error in checkPsnPrivacy:', privacy.message)
      ps.message = VERIFY_FAILED
      return
    }
    ps.message = privacy.data?.success === true ? LINKED_READABLE : LINKED_NO_ACCESS
    void account.loadAccount()
  }

  return {
    steam, xbox, ps, steamAccess, psAccess, steamKey,
    lookupSteam, confirmSteam, checkKey, deleteKey, lookupXboxTag, confirmXbox, lookupPsnId, confirmPsn,
    writing: writes.busy,
    recheckSteamAccess: () => writes.run(() => recheckAccess(steamAccess, () => checkSteamPrivacy(form.steam_id)), 'steamAccess'),
    recheckPsAccess: () => writes.run(() => recheckAccess(psAccess, () => checkPsnPrivacy(form.ps_id)), 'psAccess'),
  }
}

export type PlatformsTab = ReturnType<typeof usePlatformsTab>
