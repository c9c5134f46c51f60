import { describe, expect, it } from 'vitest'
import { dashboardIntegrations, integrationCards } from './integrations'

const row = (status: object, name: string) => dashboardIntegrations(status).find(r => r.name === name)

describe('the dashboard\'s integration rows', () => {
  it('lists the eight in order; an empty reply leaves every row unset with its fixed hint', () => {
    expect(dashboardIntegrations({}).map(r => [r.name, r.set, r.hint])).toEqual([
      ['Steam API', false, 'STEAM_API_KEY'],
      ['Xbox Live', false, 'XBOX_CLIENT_ID/SECRET'],
      ['PSN API', false, 'PSN_API_TOKEN'],
      ['IGDB', false, 'IGDB_CLIENT_ID + ACCESS_TOKEN'],
      ['DeepL', false, 'DEEPL_AUTH_KEY'],
      ['Beget S3', false, 'AWS_ACCESS_KEY_ID'],
      ['Ops Relay', false, 'OPS_RELAY_URL'],
      ['nrvls-auth SSO', false, 'SSO_BASE_URL'],
    ])
  })

  it.each([
    ['Xbox with its file', { xbox: { client_id_set: true, client_secret_set: true, token_file: '/x/t.json', token_file_exists: true } }, 'Xbox Live', true, 'token-файл: /x/t.json'],
    ['Xbox without its file', { xbox: { client_id_set: true, client_secret_set: true, token_file: '/x/t.json', token_file_exists: false } }, 'Xbox Live', true, 'XBOX_CLIENT_ID/SECRET'],
    ['Xbox with one credential', { xbox: { client_id_set: true } }, 'Xbox Live', false, 'XBOX_CLIENT_ID/SECRET'],
    ['Ops Relay without its key', { ops_relay: { url: 'https://relay', service_key_set: false } }, 'Ops Relay', false, 'https://relay'],
    ['Ops Relay with a key but no address', { ops_relay: { url: '', service_key_set: true } }, 'Ops Relay', false, 'OPS_RELAY_URL'],
    ['SSO', { sso: { base_url: 'https://auth', client_id_set: true } }, 'nrvls-auth SSO', true, 'https://auth'],
    ['S3 with its endpoint', { s3: { access_key_set: true, endpoint: 'https://s3' } }, 'Beget S3', true, 'https://s3'],
    ['a flag sent as text is not set', { steam: { configured: 'yes' } }, 'Steam API', false, 'STEAM_API_KEY'],
  ])('%s', (_name, status, name, set, hint) => {
    expect(row(status, name)).toEqual({ name, set, hint })
  })
})

describe('the integrations page\'s cards', () => {
  it('an empty reply: eight cards not configured, "НЕ найден", every mark ✗, every text —', () => {
    const cards = integrationCards({})
    expect(cards.map(c => [c.name, c.configured])).toEqual([
      ['Steam Web API', false], ['Xbox Live (Azure)', false], ['PSN (psnawp)', false], ['IGDB', false],
      ['DeepL (перевод)', false], ['Beget S3', false], ['nrvls-auth (SSO)', false], ['Ops Relay', false],
    ])
    expect(cards.flatMap(c => c.settings.map(s => `${s.name}=${s.value}`))).toEqual([
      'STEAM_API_KEY=НЕ найден', 'XBOX_CLIENT_ID=✗', 'XBOX_CLIENT_SECRET=✗', 'Файл токена=—', 'Файл существует=✗', 'Изменён=—',
      'PSN_API_TOKEN (npsso)=✗', 'IGDB_CLIENT_ID=✗', 'IGDB_ACCESS_TOKEN=✗', 'DEEPL_AUTH_KEY=✗', 'AWS_ACCESS_KEY_ID=✗',
      'AWS_S3_ENDPOINT_URL=—', 'SSO_BASE_URL=—', 'SSO_CLIENT_ID=✗', 'SSO_CALLBACK_URL=—', 'OPS_RELAY_URL=—', 'ADMIN_SERVICE_KEY=✗',
    ])
  })

  it('shows what is set, and no value but the named texts', () => {
    const cards = integrationCards({
      steam: { configured: true, key: 'sk-live-4242' },
      sso: { base_url: 'https://auth', client_id_set: true, callback_url: 'https://site/cb', client_secret: 'cs-4243' },
    } as never)
    expect(cards[0]).toMatchObject({ configured: true, settings: [{ name: 'STEAM_API_KEY', value: 'настроен' }] })
    expect(cards[6]!.settings.map(s => s.value)).toEqual(['https://auth', '✓', 'https://site/cb'])
    expect(JSON.stringify(cards)).not.toMatch(/4242|4243/)
  })
})
