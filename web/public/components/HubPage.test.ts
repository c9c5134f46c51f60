import { describe, expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import { unref } from 'vue'
import HubPage from './HubPage.vue'
import type { HubPageData } from '../types/hub'
import PLAYERS from '../utils/hubs/players.json'
import ACTIVITIES from '../utils/hubs/activities.json'
import COMMUNITIES from '../utils/hubs/communities.json'
import TEAM_SEARCH from '../utils/hubs/team-search.json'
import COMMUNICATION from '../utils/hubs/communication.json'
import GENRES_THEMES from '../utils/hubs/genres-themes.json'
import NEWS from '../utils/hubs/news.json'
import GUIDES from '../utils/hubs/guides.json'

const full = {
  title: 'Игроки',
  description: 'Описание страницы.',
  spotlight: [{ title: 'Карточка', description: 'Текст карточки.', icon: 'fa-light fa-trophy' }],
  sections: [{ title: 'Раздел', description: 'О разделе.', badge: 'скоро', items: [{ title: 'Пункт', description: 'О пункте.', icon: 'fa-light fa-id-card', tag: 'новое' }] }],
  timeline: [{ title: 'Этап', description: 'Об этапе.', status: 'план' }],
  quickLinks: [{ title: 'Действие', description: 'О действии.', icon: 'fa-light fa-bolt', badge: 'важно' }],
}

// The page's head goes through Nuxt's useHead, here a recorder.
const useHead = vi.fn()
vi.stubGlobal('useHead', useHead)

const headings = (wrapper: ReturnType<typeof mount>) => wrapper.findAll('h2').map(h => h.text())

describe('HubPage', () => {
  it('draws its blocks in order: spotlight, sections, timeline, quick links; nothing in it is a link or a button', () => {
    const wrapper = mount(HubPage, { props: full })
    expect(wrapper.find('.page-header-title').text()).toBe('Игроки')
    expect(wrapper.find('.page-header-description').text()).toBe('Описание страницы.')
    expect(headings(wrapper)).toEqual(['В центре внимания', 'Раздел', 'Скоро появится', 'Быстрые действия'])
    expect(wrapper.find('.hub-item-card i').classes()).toEqual(['fa-light', 'fa-id-card', 'hub-item-card__icon'])
    expect(wrapper.find('.hub-item-card__tag').text()).toBe('новое')
    expect(wrapper.find('.hub-section__badge').text()).toBe('скоро')
    expect(wrapper.find('.hub-timeline__status').text()).toBe('план')
    expect(wrapper.find('.hub-quick-links__badge').text()).toBe('важно')
    expect(wrapper.findAll('a, button, [onclick], [tabindex]')).toHaveLength(0)
  })

  it.each([
    ['spotlight', 'В центре внимания', 'hub-spotlight'],
    ['timeline', 'Скоро появится', 'hub-timeline'],
    ['quickLinks', 'Быстрые действия', 'hub-quick-links'],
  ])('an empty %s list shows no such block, heading included', (list, heading, testId) => {
    const wrapper = mount(HubPage, { props: { ...full, [list]: [] } })
    expect(wrapper.find(`[data-testid="${testId}"]`).exists()).toBe(false)
    expect(headings(wrapper)).not.toContain(heading)
    expect(headings(wrapper)).toHaveLength(3)
  })

  it('sets the page head: the title followed by " — Норвалис", and the description as its meta', () => {
    useHead.mockClear()
    mount(HubPage, { props: full })
    const [{ title, meta }] = useHead.mock.lastCall!
    expect(unref(title)).toBe('Игроки — Норвалис')
    expect(meta.map((m: { name: string, content: unknown }) => [m.name, unref(m.content)])).toEqual([['description', 'Описание страницы.']])
  })

  it('with only a title it shows the header and nothing else', () => {
    const wrapper = mount(HubPage, { props: { title: 'Новости' } })
    expect(wrapper.find('.page-header-title').text()).toBe('Новости')
    expect(wrapper.find('.page-header-description').exists()).toBe(false)
    expect(wrapper.findAll('.hub-section')).toHaveLength(0)
  })

  it.each([
    ['missing', undefined],
    ['empty', []],
  ])('a section with its items %s keeps its heading row, badge and description, and says "Контент появится позже."', (_, items) => {
    const wrapper = mount(HubPage, { props: { title: 'T', sections: [{ title: 'Раздел', description: 'О разделе.', badge: 'roadmap', items }] } })
    const section = wrapper.get('[data-testid="hub-block-section"]')
    expect(section.get('h2').text()).toBe('Раздел')
    expect(section.get('.hub-section__description').text()).toBe('О разделе.')
    expect(section.get('.hub-section__badge').text()).toBe('roadmap')
    expect(section.get('.hub-section__empty').text()).toBe('Контент появится позже.')
    expect(section.find('.hub-items').exists()).toBe(false)
  })

  it('an entry without its optional fields leaves no empty element in their place', () => {
    const wrapper = mount(HubPage, {
      props: {
        title: 'T',
        spotlight: [{ title: 'Карточка', description: 'Всегда видна.' }],
        sections: [{ title: 'Раздел', items: [{ title: 'Пункт' }] }],
        timeline: [{ title: 'Этап' }],
        quickLinks: [{ title: 'Действие' }],
      },
    })
    expect(wrapper.findAll('i')).toHaveLength(0)
    expect(wrapper.findAll('p').map(p => p.text())).toEqual(['Всегда видна.'])
    expect(wrapper.findAll('.hub-section__badge, .hub-item-card__tag, .hub-timeline__status, .hub-quick-links__badge')).toHaveLength(0)
    expect(wrapper.findAll('h3').map(h => h.text())).toEqual(['Карточка', 'Пункт', 'Этап', 'Действие'])
  })
})

// The eight pages' data, by the shape every hub page shares.
const PAGES: [string, HubPageData][] = [
  ['players', PLAYERS], ['activities', ACTIVITIES], ['communities', COMMUNITIES], ['team-search', TEAM_SEARCH],
  ['communication', COMMUNICATION], ['genres-themes', GENRES_THEMES], ['news', NEWS], ['guides', GUIDES],
]

describe.each(PAGES)('the data of /%s', (_, page) => {
  const [first, second] = page.sections
  const withIcons = [...page.spotlight, ...page.sections.flatMap(s => s.items ?? []), ...page.quickLinks]
  const described = [...withIcons, ...page.sections, ...page.timeline]

  it('has the shared shape: 3 spotlight cards, two sections, two timeline entries, three quick links', () => {
    expect(page.spotlight).toHaveLength(3)
    expect(page.sections).toHaveLength(2)
    expect(first.badge).toBeUndefined()
    expect(first.items?.map(i => i.tag)).toEqual([undefined, undefined, undefined])
    expect(second.badge).toBeTruthy()
    expect(second.items?.every(i => i.tag)).toBe(true)
    expect(second.items).toHaveLength(2)
    expect(page.timeline.map(e => Boolean(e.status))).toEqual([true, true])
    expect(page.quickLinks.filter(l => l.badge)).toHaveLength(1)
    expect(page.quickLinks).toHaveLength(3)
  })

  it('gives every card an icon, every entry one sentence, and keeps titles distinct within a list', () => {
    expect(withIcons.every(e => /^fa-light fa-[a-z0-9-]+$/.test(e.icon ?? ''))).toBe(true)
    for (const entry of described) expect(entry.description, entry.title).toMatch(/^[^.!?]+\.$/)
    for (const list of [page.spotlight, page.sections, page.timeline, page.quickLinks, ...page.sections.map(s => s.items ?? [])]) {
      expect(new Set(list.map(e => e.title)).size).toBe(list.length)
    }
  })
})
