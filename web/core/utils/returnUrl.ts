// A `returnUrl` is followed only as a path of this client. An address with a
// scheme, one the browser reads as another host ("//host", "/\host"), or one
// with control characters (which browsers strip before reading) is refused.
export function safeReturnPath(value: string): string | null {
  if (!value.startsWith('/')) return null
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(value)) return null
  if (value.length > 1 && (value[1] === '/' || value[1] === '\\')) return null
  try {
    const resolved = new URL(value, 'http://client.invalid')
    if (resolved.host !== 'client.invalid') return null
  } catch {
    return null
  }
  return value
}
