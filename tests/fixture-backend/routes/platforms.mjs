// Linking game platforms to the account: the Steam avatar lookup of the
// gamer API (public), and under the account API the Steam confirmation, its
// access check and Web API key, the Xbox and PlayStation lookups with their
// one-time codes and verification. Successes write the account record, so the
// next read of user/ shows them. POST /__control/platforms merges into the
// known profiles ({steam: {<id>: {...}}, xbox: ..., psn: ..., steamKeys: [...]}).
import { accountOfToken } from '../auth.mjs'

export function resetPlatforms(state) {
  state.platforms = {
    // readable: the backend can read the profile's data.
    steam: {
      '76561198000000001': { avatar_url: 'https://avatars.example/steam-1.png', readable: true },
      '76561198000000002': { avatar_url: 'https://avatars.example/steam-2.png', readable: false },
    },
    // codePlaced: the one-time code is found in the profile's Bio.
    xbox: {
      'Gamer One': { avatar: 'https://avatars.example/xbox-1.png', xbox_otp: '482913', codePlaced: true },
      'Gamer Two': { avatar: 'https://avatars.example/xbox-2.png', xbox_otp: '551020', codePlaced: false },
    },
    psn: {
      'ps-player': { avatars: [{ size: 's', url: 'https://avatars.example/ps-s.png' }, { size: 'xl', url: 'https://avatars.example/ps-xl.png' }], psn_otp: '775533', codePlaced: true, readable: true },
      'ps-hidden': { avatars: [{ size: 'xl', url: 'https://avatars.example/ps-h.png' }], psn_otp: '114477', codePlaced: true, readable: false },
      'ps-small': { avatars: [{ size: 'm', url: 'https://avatars.example/ps-m.png' }], psn_otp: '990011', codePlaced: true, readable: true },
    },
    steamKeys: ['K-GOOD'],
  }
}

const unauthorised = [401, { detail: 'Учетные данные не были предоставлены.' }]

// The one id segment of a path under `prefix`, decoded; null when the rest is
// not exactly one segment followed by "/".
function segment(path, prefix) {
  if (!path.startsWith(prefix) || !path.endsWith('/')) return null
  const raw = path.slice(prefix.length, -1)
  if (raw === '' || raw.includes('/')) return null
  try { return decodeURIComponent(raw) } catch { return null }
}

export function routes(state) {
  resetPlatforms(state)
  const own = (name, id) => (Object.hasOwn(state.platforms[name], id) ? state.platforms[name][id] : null)
  const signedIn = handler => (ctx) => {
    const account = accountOfToken(state, ctx.req.headers.authorization)
    return account ? handler({ ...ctx, user: state.users[account] }) : unauthorised
  }
  const configs = user => (user.user_configs ??= {})

  const fixed = {
    'PATCH /api/account/confirm_steam_id/': signedIn(({ body, user }) => {
      const profile = own('steam', body?.steam_id)
      if (!profile) return [200, { success: false, error: 'Steam ID не найден' }]
      Object.assign(user, { steam_id: body.steam_id, steam_img: profile.avatar_url })
      return [200, { success: true }]
    }),
    'PATCH /api/account/check-steam-privacy/': signedIn(({ body, user }) => {
      const readable = own('steam', body?.steam_id)?.readable === true
      user.steam_error = readable ? '' : 'profile is private'
      return [200, readable ? { success: true } : { success: false }]
    }),
    'PATCH /api/account/confirm_steam_key/': signedIn(({ body, user }) => {
      if (!state.platforms.steamKeys.includes(body?.steam_key)) return [200, { success: false, error: 'invalid key' }]
      user.steam_key = body.steam_key
      configs(user).steam_key_error = ''
      return [200, { success: true }]
    }),
    'PATCH /api/account/delete_steam_key/': signedIn(({ user }) => {
      user.steam_key = ''
      return [200, { success: true }]
    }),
    'PATCH /api/account/check-psn-privacy/': signedIn(({ body, user }) => {
      const readable = own('psn', body?.ps_id)?.readable === true
      user.ps_error = readable ? '' : 'profile is private'
      return [200, readable ? { success: true } : { success: false }]
    }),
    'POST /__control/platforms': ({ body }) => {
      for (const name of ['steam', 'xbox', 'psn']) {
        for (const [id, profile] of Object.entries(body?.[name] ?? {})) state.platforms[name][id] = { ...state.platforms[name][id], ...profile }
      }
      if (Array.isArray(body?.steamKeys)) state.platforms.steamKeys = body.steamKeys
      return [200, { ok: true }]
    },
  }

  return (method, path) => {
    if (fixed[`${method} ${path}`]) return fixed[`${method} ${path}`]
    let id
    if (method === 'GET' && (id = segment(path, '/api/get_steam_avatar/')) !== null) {
      return () => {
        const profile = own('steam', id)
        return profile ? [200, { avatar_url: profile.avatar_url }] : [404, { error: 'not found' }]
      }
    }
    if (method === 'GET' && (id = segment(path, '/api/account/xbox/')) !== null) {
      return signedIn(() => {
        const profile = own('xbox', id)
        return profile ? [200, { avatar: profile.avatar, xbox_otp: profile.xbox_otp }] : [404, { error: 'not found' }]
      })
    }
    if (method === 'PATCH' && (id = segment(path, '/api/account/verify_xbox_otp/')) !== null) {
      return signedIn(({ body, user }) => {
        const profile = own('xbox', id)
        if (!profile?.codePlaced || body?.online_id !== id) return [200, { success: false }]
        Object.assign(user, { xbox_id: id, xbox_img: profile.avatar })
        return [200, { success: true }]
      })
    }
    if (method === 'GET' && (id = segment(path, '/api/account/psn/')) !== null) {
      return signedIn(() => {
        const profile = own('psn', id)
        return profile ? [200, { profile: { avatars: profile.avatars }, psn_otp: profile.psn_otp }] : [404, { error: 'not found' }]
      })
    }
    if (method === 'PATCH' && (id = segment(path, '/api/account/verify_psn_otp/')) !== null) {
      return signedIn(({ body, user }) => {
        const profile = own('psn', id)
        if (!profile?.codePlaced || body?.online_id !== id) return [200, { success: false }]
        Object.assign(user, { ps_id: id, ps_img: profile.avatars.find(a => a.size === 'xl')?.url ?? '' })
        return [200, { success: true }]
      })
    }
    return undefined
  }
}

export const reset = resetPlatforms
