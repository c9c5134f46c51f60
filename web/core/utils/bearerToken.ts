// Whether a token can be sent at all: it goes out as it stands after "Bearer "
// in the Authorization header, so it must be one run of visible ASCII (no
// space, tab, line break, NUL or other control, nothing beyond ASCII). The
// browser refuses any other header value before the request leaves, and a
// token that can never be sent is no session: the sign-on refuses it and a
// stored one counts as none.
export function sendableToken(value: unknown): value is string {
  return typeof value === 'string' && /^[\x21-\x7e]+$/.test(value)
}
