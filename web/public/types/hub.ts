// The fixed data of a hub page, handed whole to HubPage. In every list the
// title is the entry's key, so titles within one list are distinct.

export interface HubSpotlightCard {
  title: string
  description: string
  icon?: string
}

export interface HubSectionItem {
  title: string
  description?: string
  icon?: string
  // A short label pinned to the card's corner.
  tag?: string
}

export interface HubSection {
  title: string
  description?: string
  // A short label at the end of the heading row.
  badge?: string
  items?: HubSectionItem[]
}

export interface HubTimelineEntry {
  title: string
  description?: string
  status?: string
}

export interface HubQuickLink {
  title: string
  description?: string
  icon?: string
  badge?: string
}

export interface HubPageData {
  title: string
  description: string
  spotlight: HubSpotlightCard[]
  sections: HubSection[]
  timeline: HubTimelineEntry[]
  quickLinks: HubQuickLink[]
}
