import type { HubPageData } from '../../types/hub'

// The site's title template adds " | Норвалис" after this.
export const hubHead = (page: HubPageData) => ({
  title: `${page.title} — Норвалис`,
  meta: [{ name: 'description', content: page.description }],
})
