// The community tabs of a game page, each named by its page file under
// pages/games/[id]/community/: the tab's name in the head title and its
// card's heading. They hold no logic of their own; GameCommunityTab draws them.
export interface CommunityTab {
  title: string
  heading: string
}

export const communityTabs = {
  index: { title: 'Сообщество', heading: 'Лента сообщества' },
  coop: { title: 'Кооператив', heading: 'Кооператив' },
  topics: { title: 'Форумы', heading: 'Форумы' },
  talks: { title: 'Беседки', heading: 'Беседки' },
  events: { title: 'События', heading: 'События' },
  tournaments: { title: 'Турниры', heading: 'Турниры' },
} as const satisfies Record<string, CommunityTab>

export type CommunityTabName = keyof typeof communityTabs
