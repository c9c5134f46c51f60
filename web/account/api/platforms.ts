// Linking the player's Steam, Xbox and PlayStation accounts, the Steam Web
// API key and the access checks. A typed id in an address is always one
// encoded segment; an id in a body goes as typed. A 401 ends the session.
import { apiPath, apiRequest, JSON_HEADERS, type ApiResult } from '#core/api'
import type { ActionResult, PsnLookup, SteamAvatar, XboxLookup } from '../types/profile'

const account = { headers: JSON_HEADERS, session: 'end-on-401' } as const
const patch = (path: ReturnType<typeof apiPath> | string, body?: Record<string, string>): Promise<ApiResult<ActionResult>> =>
  apiRequest<ActionResult>('account', path, { ...account, method: 'PATCH', body })

// The public gamer API's lookup: no sign-in, so no token goes with it.
export const lookupSteamAvatar = (steamId: string): Promise<ApiResult<SteamAvatar>> =>
  apiRequest<SteamAvatar>('api', apiPath`get_steam_avatar/${steamId}/`, { auth: false })

export const confirmSteamId = (steamId: string) => patch('confirm_steam_id/', { steam_id: steamId })
export const checkSteamPrivacy = (steamId: string) => patch('check-steam-privacy/', { steam_id: steamId })
export const confirmSteamKey = (steamKey: string) => patch('confirm_steam_key/', { steam_key: steamKey })
export const deleteSteamKey = () => patch('delete_steam_key/')

export const lookupXbox = (gamertag: string): Promise<ApiResult<XboxLookup>> =>
  apiRequest<XboxLookup>('account', apiPath`xbox/${gamertag}/`, account)
export const verifyXboxCode = (gamertag: string) => patch(apiPath`verify_xbox_otp/${gamertag}/`, { online_id: gamertag })

export const lookupPsn = (psId: string): Promise<ApiResult<PsnLookup>> =>
  apiRequest<PsnLookup>('account', apiPath`psn/${psId}/`, account)
export const verifyPsnCode = (psId: string) => patch(apiPath`verify_psn_otp/${psId}/`, { online_id: psId })
export const checkPsnPrivacy = (psId: string) => patch('check-psn-privacy/', { ps_id: psId })
