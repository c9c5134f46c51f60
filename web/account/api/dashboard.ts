// The dashboard's strips of the account API: each a POST without a body or
// parameters, answered with a list the backend chooses. A 401 ends the session.
import { apiRequest, type ApiResult } from '#core/api'
import type { UserGameRecord } from '#games'

export type StripPath = 'recent-games/' | 'pinned-games/' | 'add-rating/' | 'will-play-later/'

export const getStrip = (path: StripPath): Promise<ApiResult<UserGameRecord[] | unknown>> =>
  apiRequest('account', path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, session: 'end-on-401' })
