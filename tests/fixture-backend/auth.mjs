// Which fixture account a bearer header names, or null.
export function accountOfToken(state, header) {
  const m = /^Bearer (.+)$/.exec(header ?? '')
  if (!m) return null
  return Object.keys(state.tokens).find(k => state.tokens[k] === m[1]) ?? null
}
