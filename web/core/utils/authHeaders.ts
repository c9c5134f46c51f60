// The headers of an authenticated JSON request.
export function buildAuthHeaders(token?: string | null): Record<string, string> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' }
  if (typeof token === 'string' && token !== '') headers.Authorization = `Bearer ${token}`
  return headers
}
