// The sibling projects in display order, and the rules of their cards and
// wait buttons.
import type { EcosystemProject, ProjectStatus, WaitMap } from '../types/ecosystem'

export const STATUS_LABELS: Record<ProjectStatus, string> = {
  live: 'Уже доступно',
  beta: 'Идёт бета-тест',
  soon: 'Скоро выход',
  wip: 'В разработке',
  invite: 'Приглашаем',
}

const project = (entry: Omit<EcosystemProject, 'statusLabel'>): EcosystemProject =>
  ({ ...entry, statusLabel: STATUS_LABELS[entry.status] })

export const ECOSYSTEM_PROJECTS: EcosystemProject[] = [
  project({
    slug: 'vud', title: 'Норвалис Vud', logo: '/img/ecosystem/vud.svg', icon: 'fa-thin fa-gamepad', status: 'live',
    text: 'Хаб, в котором ты сейчас: библиотека из всех платформ, прогресс, достижения и Публичная Зона с сообществами.',
    cta: 'Перейти', ctaHref: 'https://norvalis.ru',
  }),
  project({
    slug: 'arena', title: 'Норвалис Арена', icon: 'fa-thin fa-trophy', status: 'beta',
    text: 'Турниры и баттлы по твоим играм: сетки, расписание, честное судейство и рейтинг участников.',
  }),
  project({
    slug: 'skaz', title: 'Норвалис Сказ', logo: '/img/ecosystem/skaz.svg', icon: 'fa-thin fa-book-open', status: 'beta',
    text: 'Игровые истории и разборы: пиши сам, читай других и собирай свою полку любимых текстов.',
  }),
  project({
    slug: 'efir', title: 'Норвалис Эфир', icon: 'fa-thin fa-tower-broadcast', status: 'soon',
    text: 'Трансляции и клипы игроков рядом с их карточкой геймера: смотри своих и показывай себя.',
  }),
  project({
    slug: 'lavka', title: 'Норвалис Лавка', icon: 'fa-thin fa-store', status: 'soon',
    text: 'Обмен игровым мерчем и коллекционками между игроками — с репутацией каждого участника.',
  }),
  project({
    slug: 'shodka', title: 'Норвалис Сходка', icon: 'fa-thin fa-compass', status: 'wip',
    text: 'Живые встречи и игровые квесты в твоём городе: находи своих не только онлайн.',
  }),
  project({
    slug: 'masterskaya', title: 'Норвалис Мастерская', icon: 'fa-thin fa-flask', status: 'wip',
    text: 'Площадка для независимых разработчиков: плейтесты, отзывы игроков и первые фанаты.',
  }),
  project({
    slug: 'volna', title: 'Норвалис Волна', icon: 'fa-thin fa-headphones', status: 'wip',
    text: 'Подкасты и игровые саундтреки, подобранные под твою библиотеку и настроение.',
  }),
  project({
    slug: 'shkola', title: 'Норвалис Школа', icon: 'fa-thin fa-graduation-cap', status: 'wip',
    text: 'Прокачка навыков в любимых играх с наставниками из сообщества — от новичка до уверенного игрока.',
  }),
  project({
    title: 'Другие проекты', icon: 'fa-thin fa-mask', status: 'invite', forceAccent: '#ffb066', action: 'support',
    text: 'Параллельно другие команды строят свои проекты для геймеров. Есть предложение — пиши, интегрируемся друг с другом.',
  }),
]

export function projectAccent(entry: EcosystemProject, position: number): string {
  return entry.forceAccent ?? (position % 2 === 0 ? '#c084fc' : '#ffb066')
}

export const hasWaitButton = (entry: EcosystemProject): entry is EcosystemProject & { slug: string } =>
  typeof entry.slug === 'string' && entry.slug !== '' && entry.status !== 'live'

export const hasOutsideLink = (entry: EcosystemProject) => Boolean(entry.cta && entry.ctaHref)

export interface WaitButtonView {
  mine: boolean
  // null: no badge.
  count: number | null
}

export function waitButtonView(waits: WaitMap, slug: string): WaitButtonView {
  const wait = waits[slug]
  const count = typeof wait?.count === 'number' && wait.count !== 0 ? wait.count : null
  return { mine: wait?.mine === true, count }
}

export const isWaitMap = (reply: unknown): reply is WaitMap =>
  reply !== null && typeof reply === 'object' && !Array.isArray(reply)

// The first load's reply laid over the map: the slugs toggled while it ran
// keep what their own replies said, since the load may have been read before them.
export function applyFirstLoad(current: WaitMap, reply: unknown, toggledSince: ReadonlySet<string>): WaitMap {
  const next: WaitMap = isWaitMap(reply) ? { ...reply } : {}
  for (const slug of toggledSince) {
    if (slug in current) next[slug] = current[slug]
    else delete next[slug]
  }
  return next
}
