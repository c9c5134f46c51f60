// Which outside integrations have their credentials set: the dashboard's
// eight rows and the integrations page's eight cards. Only flags, addresses,
// a file path and a time are read; no credential ever reaches a page.
import { formatDateTime } from './format'
import type { IntegrationStatus } from '../types/health'
import { nonEmptyText } from '#core/utils/present'

export interface IntegrationRow {
  name: string
  set: boolean
  hint: string
}

export function dashboardIntegrations(status: IntegrationStatus): IntegrationRow[] {
  const { steam, xbox, psn, igdb, deepl, s3, sso, ops_relay: relay } = status
  return [
    { name: 'Steam API', set: steam?.configured === true, hint: 'STEAM_API_KEY' },
    {
      name: 'Xbox Live',
      set: xbox?.client_id_set === true && xbox?.client_secret_set === true,
      hint: xbox?.token_file_exists === true ? `token-файл: ${xbox.token_file ?? ''}` : 'XBOX_CLIENT_ID/SECRET',
    },
    { name: 'PSN API', set: psn?.token_set === true, hint: 'PSN_API_TOKEN' },
    { name: 'IGDB', set: igdb?.client_id_set === true && igdb?.access_token_set === true, hint: 'IGDB_CLIENT_ID + ACCESS_TOKEN' },
    { name: 'DeepL', set: deepl?.configured === true, hint: 'DEEPL_AUTH_KEY' },
    { name: 'Beget S3', set: s3?.access_key_set === true, hint: nonEmptyText(s3?.endpoint) ? s3.endpoint : 'AWS_ACCESS_KEY_ID' },
    { name: 'Ops Relay', set: nonEmptyText(relay?.url) && relay?.service_key_set === true, hint: nonEmptyText(relay?.url) ? relay.url : 'OPS_RELAY_URL' },
    { name: 'nrvls-auth SSO', set: nonEmptyText(sso?.base_url) && sso?.client_id_set === true, hint: nonEmptyText(sso?.base_url) ? sso.base_url : 'SSO_BASE_URL' },
  ]
}

export interface IntegrationCard {
  name: string
  configured: boolean
  description: string
  settings: Array<{ name: string, value: string }>
}

const mark = (flag: boolean | undefined) => (flag === true ? '✓' : '✗')
const text = (value: string | undefined | null) => (nonEmptyText(value) ? value : '—')

export function integrationCards(status: IntegrationStatus): IntegrationCard[] {
  const { steam, xbox, psn, igdb, deepl, s3, sso, ops_relay: relay } = status
  return [
    {
      name: 'Steam Web API',
      configured: steam?.configured === true,
      description: 'Используется в scripts/steam_api для синхронизации игр и достижений из Steam.',
      settings: [{ name: 'STEAM_API_KEY', value: steam?.configured === true ? 'настроен' : 'НЕ найден' }],
    },
    {
      name: 'Xbox Live (Azure)',
      configured: xbox?.client_id_set === true && xbox?.client_secret_set === true,
      description: 'OAuth2 рефреш-токен. Действителен до 2028-04-28. Если протух — событие критикл уйдёт в Ops Relay.',
      settings: [
        { name: 'XBOX_CLIENT_ID', value: mark(xbox?.client_id_set) },
        { name: 'XBOX_CLIENT_SECRET', value: mark(xbox?.client_secret_set) },
        { name: 'Файл токена', value: text(xbox?.token_file) },
        { name: 'Файл существует', value: mark(xbox?.token_file_exists) },
        { name: 'Изменён', value: formatDateTime(xbox?.token_file_mtime) },
      ],
    },
    {
      name: 'PSN (psnawp)',
      configured: psn?.token_set === true,
      description: 'Долгоживущий npsso. На 401 — нужно перевыпустить и обновить env.',
      settings: [{ name: 'PSN_API_TOKEN (npsso)', value: mark(psn?.token_set) }],
    },
    {
      name: 'IGDB',
      configured: igdb?.client_id_set === true && igdb?.access_token_set === true,
      description: 'Twitch OAuth2. Постеры, жанры, темы, связи между играми.',
      settings: [
        { name: 'IGDB_CLIENT_ID', value: mark(igdb?.client_id_set) },
        { name: 'IGDB_ACCESS_TOKEN', value: mark(igdb?.access_token_set) },
      ],
    },
    {
      name: 'DeepL (перевод)',
      configured: deepl?.configured === true,
      description: 'Перевод summary/storyline EN→RU при загрузке игр из IGDB.',
      settings: [{ name: 'DEEPL_AUTH_KEY', value: mark(deepl?.configured) }],
    },
    {
      name: 'Beget S3',
      configured: s3?.access_key_set === true,
      description: 'Хранение постеров игр и media. Внимание: для ручных boto3-вызовов нужно signature_version=s3.',
      settings: [
        { name: 'AWS_ACCESS_KEY_ID', value: mark(s3?.access_key_set) },
        { name: 'AWS_S3_ENDPOINT_URL', value: text(s3?.endpoint) },
      ],
    },
    {
      name: 'nrvls-auth (SSO)',
      configured: nonEmptyText(sso?.base_url) && sso?.client_id_set === true,
      description: 'Единственный способ войти на сайт. JWT HS256, валидный 30 дней.',
      settings: [
        { name: 'SSO_BASE_URL', value: text(sso?.base_url) },
        { name: 'SSO_CLIENT_ID', value: mark(sso?.client_id_set) },
        { name: 'SSO_CALLBACK_URL', value: text(sso?.callback_url) },
      ],
    },
    {
      name: 'Ops Relay',
      configured: nonEmptyText(relay?.url) && relay?.service_key_set === true,
      description: 'Куда уходят все события (cron, ошибки, новые юзеры, waits).',
      settings: [
        { name: 'OPS_RELAY_URL', value: text(relay?.url) },
        { name: 'ADMIN_SERVICE_KEY', value: mark(relay?.service_key_set) },
      ],
    },
  ]
}
