// Every backend address derives from the runtime setting `apiBase`.

export interface Configs {
  baseUrl: string
  ssoUrl: string
  serverUrl: string
  adminUrl: string
  frontUrl: string
  infoUrl: string
  version: string
}

export const CLIENT_VERSION = '1.0.18'

function publicSettings(): Record<string, unknown> {
  try {
    return useRuntimeConfig().public as Record<string, unknown>
  } catch {
    return {} // no application instance yet
  }
}

const text = (v: unknown) => (typeof v === 'string' ? v : '')

// Built anew at every call; addresses are joined as they are, no slash added or removed.
export function configs(): Configs {
  const settings = publicSettings()
  const apiBase = text(settings.apiBase)
  return {
    baseUrl: `${apiBase}/api/account/`,
    ssoUrl: `${apiBase}/api/auth/sso/`,
    serverUrl: apiBase,
    adminUrl: `${apiBase}/api/admin/`,
    frontUrl: text(settings.frontUrl),
    infoUrl: text(settings.infoUrl),
    version: CLIENT_VERSION,
  }
}

export function getApiUrl(): string {
  return configs().serverUrl
}
