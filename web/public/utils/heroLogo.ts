// The brand logo without background that the public pages show in their hero
// title, under the application's public asset address.

export interface AppAddresses {
  baseURL?: string
  cdnURL?: string
}

// The path joined onto the CDN address when one is set, else onto the base address.
export function publicAssetUrl(path: string, app: AppAddresses): string {
  const base = app.cdnURL || app.baseURL || '/'
  return `${base.replace(/\/+$/, '')}/${path.replace(/^\/+/, '')}`
}

export function heroLogoUrl(): string {
  return publicAssetUrl('/logo_no_bg.png', useRuntimeConfig().app as AppAddresses)
}
