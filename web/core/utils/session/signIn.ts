// The sign-in page's address. A module without imports, so the entry page
// and the areas name it without loading the sign-out.
export const SIGN_IN_PAGE = '/account/auth'

// The sign-in page; with a returnUrl, sign-in leads back there.
export function signInAddress(returnUrl?: string): string {
  return returnUrl ? `${SIGN_IN_PAGE}?returnUrl=${encodeURIComponent(returnUrl)}` : SIGN_IN_PAGE
}
