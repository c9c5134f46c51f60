// The single sign-on exchange's requests and the texts its pages show.
import { orThrow } from '../api/client'
import { exchangeSsoCode, getSignInUrl } from '../api/sso'
import { getApiUrl } from './configs'
import { sendableToken } from './bearerToken'
import { REFERRAL_STORAGE_KEY } from './referralKey'

export class SsoFailure extends Error {}

// The reply's `detail` when there is one, else our own message, else the page's fixed text.
export function failureText(error: unknown, fixed: string): string {
  const detail = (error as { data?: { detail?: unknown } })?.data?.detail
  if (typeof detail === 'string' && detail !== '') return detail
  if (error instanceof SsoFailure) return error.message
  return fixed
}

function storedReferral(): string | undefined {
  try {
    const value = window.localStorage.getItem(REFERRAL_STORAGE_KEY)?.trim()
    return value || undefined
  } catch {
    return undefined
  }
}

// The query's `ref` when it is one text that is not blank, else the stored code.
export function referralCode(queryRef: unknown): string | undefined {
  if (typeof queryRef === 'string' && queryRef.trim() !== '') return queryRef.trim()
  return storedReferral()
}

const LOOPBACK_HOSTS = new Set(['localhost', '[::1]'])
const isLoopback = (host: string) => LOOPBACK_HOSTS.has(host) || /^127(\.\d{1,3}){3}$/.test(host)

function loopbackBackend(): boolean {
  try {
    const api = new URL(getApiUrl())
    return api.protocol === 'http:' && isLoopback(api.hostname)
  } catch {
    return false
  }
}

// The page to sign in on comes from the backend and the whole page goes
// there: only an absolute https address is followed (plain http only to a
// loopback host while the backend itself is a loopback one, as in the tests),
// never a script or another scheme.
export function providerAddress(value: string): string | null {
  let url: URL
  try {
    url = new URL(value)
  } catch {
    return null
  }
  if (url.protocol === 'https:') return url.href
  if (url.protocol === 'http:' && isLoopback(url.hostname) && loopbackBackend()) return url.href
  return null
}

export async function startSignIn(ref: string | undefined): Promise<string> {
  const reply = orThrow(await getSignInUrl(ref))
  if (typeof reply?.authorize_url !== 'string' || reply.authorize_url === '') {
    throw new SsoFailure('SSO не вернул authorize_url')
  }
  const address = providerAddress(reply.authorize_url)
  // Refused without a message of its own: the page shows its fixed text.
  if (!address) throw new Error('sign-in address refused')
  return address
}

// A token that no request could carry is as good as none: stored, it would
// hold a session that every request fails before it leaves.
export async function exchangeCode(code: string, state: string): Promise<string> {
  const reply = orThrow(await exchangeSsoCode(code, state))
  if (!sendableToken(reply?.access_token)) {
    throw new SsoFailure('Не получили access_token от бэка')
  }
  return reply.access_token
}
