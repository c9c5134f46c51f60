// The donation page at the tip service: a deployment setting.
export function tipPageUrl(): string {
  const value = (useRuntimeConfig().public as Record<string, unknown>).tipPageUrl
  return typeof value === 'string' ? value : ''
}
