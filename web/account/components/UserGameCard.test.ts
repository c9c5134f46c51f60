import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import { defineComponent, h } from 'vue'
import UserGameCard from './UserGameCard.vue'

const RouterLink = defineComponent({
  props: { to: { type: String, required: true } },
  setup: (props, { slots }) => () => h('a', { href: props.to }, slots.default?.()),
})

const render = (game: Record<string, unknown>, props: Record<string, unknown> = {}) =>
  mount(UserGameCard, { props: { game: { game_id: 7, title: 'Игра', ...game }, ...props }, global: { components: { RouterLink }} })

describe('UserGameCard status mark', () => {
  it.each([
    ['Не запускается', 'fa-solid fa-ban', 'Не запускается', '#f87171'],
    ['Пылится', 'fa-light fa-play play-staled', 'Пылится', '#f97316'],
    ['Играю', 'fa-solid fa-play', 'Играю', '#22c55e'],
    ['Новый статус', 'fa-regular fa-circle-question', 'Новый статус', '#cbd5f5'],
  ])('"%s"', (status, icon, tip, colour) => {
    const mark = render({ current_status: status }).find('[data-testid="card-status"]')
    expect(mark.find('i').attributes('class')).toBe(icon)
    expect(mark.attributes('title')).toBe(tip)
    expect((mark.element as HTMLElement).style.color).toBe(colour)
  })

  it('no mark for an empty status', () => {
    expect(render({ current_status: '' }).find('[data-testid="card-status"]').exists()).toBe(false)
  })
})

describe('UserGameCard', () => {
  it.each([
    ['Steam', 'fa-brands fa-steam'], ['PlayStation', 'fa-brands fa-playstation'], ['Xbox', 'fa-brands fa-xbox'],
  ])('the last platform %s', (platform, icon) => {
    const mark = render({ latest_platform: platform }).find('[data-testid="card-platform"]')
    expect(mark.find('i').attributes('class')).toBe(icon)
    expect(mark.attributes('title')).toBe(`Последняя платформа: ${platform}`)
  })

  it('a recent launch has its dot; a hidden card its dimmed look', () => {
    const card = render({ is_recent: true, latest_played: '2025-03-05T12:00:00' }, { hidden: true })
    expect(card.find('[data-testid="card-recent"]').attributes('title')).toBe('Свежий запуск')
    expect(card.find('[data-testid="card-last-played"]').attributes('title')).toBe('Последний запуск: 05.03.2025')
    expect(card.classes()).toContain('is-hidden')
  })

  it('the link name ends after the prefix when there is no title', () => {
    const card = render({ title: undefined })
    expect(card.find('a[aria-label^="Открыть"]').attributes('aria-label')).toBe('Открыть карточку игры ')
  })
})

describe('UserGameCard crown ribbon', () => {
  it.each<[unknown, boolean]>([[true, true], [1, true], ['true', true], [false, false], [0, false], ['false', false], [null, false]])(
    'perfect_status %j shows the crown: %s', (flag, crown) => {
      const card = render({ perfect_status: flag, game_configs: { game_platinum: 'platinum_success' } })
      expect(card.find('.ribbon-perfect').exists()).toBe(crown)
      expect(card.find('.ribbon-platinum').exists()).toBe(!crown)
    })
})
