import { describe, it, expect, vi, afterEach } from 'vitest'
import { configs, getApiUrl, runtimeSetting } from './configs'

afterEach(() => vi.unstubAllGlobals())

describe('configs', () => {
  it.each([
    [{ apiBase: 'https://api.x', frontUrl: 'https://x', infoUrl: 'https://i' }, { baseUrl: 'https://api.x/api/account/', ssoUrl: 'https://api.x/api/auth/sso/', serverUrl: 'https://api.x', adminUrl: 'https://api.x/api/admin/', frontUrl: 'https://x', infoUrl: 'https://i', version: '1.0.18' }],
    [{ apiBase: 'https://api.x/' }, { baseUrl: 'https://api.x//api/account/', ssoUrl: 'https://api.x//api/auth/sso/', serverUrl: 'https://api.x/', adminUrl: 'https://api.x//api/admin/', frontUrl: '', infoUrl: '', version: '1.0.18' }],
    [{}, { baseUrl: '/api/account/', ssoUrl: '/api/auth/sso/', serverUrl: '', adminUrl: '/api/admin/', frontUrl: '', infoUrl: '', version: '1.0.18' }],
  ])('%j', (settings, expected) => {
    vi.stubGlobal('useRuntimeConfig', () => ({ public: settings }))
    expect(configs()).toEqual(expected)
    expect(getApiUrl()).toBe(expected.serverUrl)
  })

  it('gives empty addresses when there is no application yet', () => {
    vi.stubGlobal('useRuntimeConfig', () => { throw new Error('nuxt instance unavailable') })
    expect(configs().serverUrl).toBe('')
    expect(configs().version).toBe('1.0.18')
  })
})

describe('runtimeSetting', () => {
  it.each([
    [{ tipPageUrl: 'https://tips.x/p/1' }, 'https://tips.x/p/1'],
    [{ tipPageUrl: '' }, ''],
    [{}, ''],
    [{ tipPageUrl: 42 }, ''],
  ])('%j gives %j', (settings, expected) => {
    vi.stubGlobal('useRuntimeConfig', () => ({ public: settings }))
    expect(runtimeSetting('tipPageUrl')).toBe(expected)
  })

  it('gives an empty text when there is no application yet', () => {
    vi.stubGlobal('useRuntimeConfig', () => { throw new Error('nuxt instance unavailable') })
    expect(runtimeSetting('vapidPublicKey')).toBe('')
  })
})
