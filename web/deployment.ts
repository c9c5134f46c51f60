// Settings of one deployment, shared with the shell: config/deployment.json,
// or the file named by NORVALIS_DEPLOYMENT.
import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'

export interface WebSettings {
  apiBase: string
  cdnUrl: string
  fakeUrl: string
  frontUrl: string
  infoUrl: string
  ssoProfileUrl: string
  ssoProfileDefaultUrl: string
  vapidPublicKey: string
  hiddenAchievementImageUrl: string
  analyticsCounterId: string
  analyticsTagUrl: string
  adsBlockId: string
  adsLoaderUrl: string
  igdbUrl: string
  steamDbUrl: string
  webSearchUrl: string
  steamApiKeyUrl: string
  androidCertFingerprint: string
  supportEmail: string
  legalName: string
  legalRegistrationNumber: string
  tipPageUrl: string
}

export interface Deployment {
  webDomain: string
  updateEndpoint: string
  updatePubkey: string
  web: WebSettings
}

const webDefaults: WebSettings = {
  apiBase: 'https://api.norvalis.ru',
  cdnUrl: 'https://api.norvalis.ru/',
  fakeUrl: 'https://api.norvalis.ru/',
  frontUrl: 'https://norvalis.ru',
  infoUrl: 'https://norvalis.ru',
  ssoProfileUrl: '',
  ssoProfileDefaultUrl: 'https://norvalis.ru/profile',
  vapidPublicKey: '',
  hiddenAchievementImageUrl: 'https://storage.norvalis.ru/static/hide-achievement.png',
  analyticsCounterId: '',
  analyticsTagUrl: 'https://mc.yandex.ru/metrika/tag.js',
  adsBlockId: '',
  adsLoaderUrl: 'https://yandex.ru/ads/system/context.js',
  igdbUrl: 'https://www.igdb.com/',
  steamDbUrl: 'https://steamdb.info',
  webSearchUrl: 'https://www.google.com/search',
  steamApiKeyUrl: 'https://steamcommunity.com/dev/apikey',
  androidCertFingerprint: '',
  supportEmail: 'support@norvalis.ru',
  legalName: 'Фамилия Имя Отчество',
  legalRegistrationNumber: '000000000000000',
  tipPageUrl: 'https://pay.cloudtips.ru/p/00000000',
}

export function loadDeployment(): Deployment {
  const file = process.env.NORVALIS_DEPLOYMENT
    || fileURLToPath(new URL('../config/deployment.json', import.meta.url))
  const raw = JSON.parse(readFileSync(file, 'utf8'))
  const web: WebSettings = { ...webDefaults }
  for (const key of Object.keys(webDefaults) as (keyof WebSettings)[]) {
    if (typeof raw.web?.[key] === 'string') web[key] = raw.web[key]
  }
  return { ...raw, web }
}
