// The referral code a "/welcome?ref=<nickname>" link carries: caught once when
// a public page mounts, stored for the sign-in page, and added to the sign-in links.
import { SIGN_IN_PAGE } from '#core/utils/session/signIn'
import { REFERRAL_STORAGE_KEY } from '#core/utils/referralKey'

// The query's `ref` when it is one text that is not blank, trimmed; else null
// (missing, given twice, given without a value, empty or blank).
export function referralFromQuery(value: unknown): string | null {
  if (typeof value !== 'string') return null
  const code = value.trim()
  return code === '' ? null : code
}

// The last referral link followed wins; a storage that refuses the write loses
// nothing on this visit, since the code also rides in the sign-in links.
export function storeReferral(code: string): void {
  try {
    window.localStorage.setItem(REFERRAL_STORAGE_KEY, code)
  } catch {
    // storage off or full
  }
}

export function signInTarget(code: string | null): string {
  return code ? `${SIGN_IN_PAGE}?ref=${encodeURIComponent(code)}` : SIGN_IN_PAGE
}
