// The runtime settings, read by name through `runtimeSetting`; every backend
// address derives from the setting `apiBase`.
import type { WebSettings } from '../../deployment'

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

// The deployment's settings that the page carries; the others serve the build only.
export type RuntimeSetting = Exclude<keyof WebSettings, 'androidCertFingerprint' | 'supportEmail' | 'legalName' | 'legalRegistrationNumber'>

/** One runtime setting as the deployment gives it; an empty text when it is missing. */
export function runtimeSetting(name: RuntimeSetting): string {
  return text(publicSettings()[name])
}

// Built anew at every call; addresses are joined as they are, no slash added or removed.
export function configs(): Configs {
  const apiBase = runtimeSetting('apiBase')
  return {
    baseUrl: `${apiBase}/api/account/`,
    ssoUrl: `${apiBase}/api/auth/sso/`,
    serverUrl: apiBase,
    adminUrl: `${apiBase}/api/admin/`,
    frontUrl: runtimeSetting('frontUrl'),
    infoUrl: runtimeSetting('infoUrl'),
    version: CLIENT_VERSION,
  }
}

export function getApiUrl(): string {
  return configs().serverUrl
}
