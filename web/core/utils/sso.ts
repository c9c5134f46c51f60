// The single sign-on exchange's requests and the texts its pages show.
import { orThrow } from '../api/client'
import { exchangeSsoCode, requestSignIn } from '../api/sso'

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
    const value = window.localStorage.getItem('nrvls_referral')?.trim()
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

export async function startSignIn(ref: string | undefined): Promise<string> {
  const reply = orThrow(await requestSignIn(ref))
  if (typeof reply?.authorize_url !== 'string' || reply.authorize_url === '') {
    throw new SsoFailure('SSO не вернул authorize_url')
  }
  return reply.authorize_url
}

export async function exchangeCode(code: string, state: string): Promise<string> {
  const reply = orThrow(await exchangeSsoCode(code, state))
  if (typeof reply?.access_token !== 'string' || reply.access_token === '') {
    throw new SsoFailure('Не получили access_token от бэка')
  }
  return reply.access_token
}
