// The landing page's fixed content, in display order.
import type { StackCard } from './cardStack'

const PURPLE = '#7c3aed'
const ORANGE = '#ff8400'

const card = (title: string, icon: string, description: string, lines: string[]): StackCard =>
  ({ title, icon, description, items: lines.map(line => ({ description: line })) })

export const PERSONAL_CORNER_CARDS: StackCard[] = [
  card('Игровая история', 'fa-thin fa-books', 'Все твои игры, платформы и прогресс собираются в единую историю.',
    ['Библиотека из разных платформ', 'История игровой активности', 'Отслеживание игрового поведения']),
  card('Отслеживание прохождения', 'fa-thin fa-list-check', 'Фиксируй статус каждой игры и не теряй незавершённые цели.',
    ['Автоматически вычисляем статус игры', 'Помечай «пройду позже», «не вернусь» или строй планы на будущее', 'Знаем где ты прошёл сюжет, выбил платину или идеально завершил']),
  card('Помощь в прохождении', 'fa-thin fa-map', 'Перед стартом видишь, где сложность, где гринд и что легко пропустить.',
    ['Чеклисты и дорожные карты', 'Метки сложных и пропускаемых моментов', 'Подсказки для полного исследования']),
  card('Твои мысли и мнение', 'fa-thin fa-comment-pen', 'Личный рейтинг, заметки и честный след твоих впечатлений.',
    ['Оценка после прохождения', 'Плюсы и минусы', 'Почему бросил или вернулся']),
  card('Твоя карточка геймера', 'fa-thin fa-address-card', 'Собирательный образ тебя как игрока: стиль, достижения, репутация.',
    ['Платформенные достижения', 'Личные игровые роли', 'Динамика твоего развития']),
]

export const PUBLIC_ZONE_CARDS: StackCard[] = [
  card('Тематические сообщества', 'fa-thin fa-users', 'Сообщества по игре, серии, жанру или теме. Норвалис сам приводит тебя туда, где интересно.',
    ['4 столпа: игра, серия, жанр, тема', 'В каждом — свой кооп, гайды, тирлисты, беседки', 'Вики и фендомы внутри сообществ', 'Репутация — по реальному вкладу']),
  card('Контентная среда', 'fa-thin fa-newspaper', 'Любой пишет, любой подписывается. Контент живёт в общей ленте и в сообществе одновременно.',
    ['Статьи, гайды и обзоры — от любого игрока', 'Подписки на авторов и темы', 'Подключи Twitch / YouTube — попадёшь в ленты', 'Двойная видимость: общая лента + сообщество']),
  card('Помощь в прохождении и глубокое исследование', 'fa-thin fa-microscope', 'Разбираем игры на атомы — чеклисты, карты, гайды, секреты и тирлисты.',
    ['Чеклисты сюжета, побочек, платины', 'Карты с маркерами и пояснениями', 'Гайды, секреты, тактики', 'Тирлисты героев и персонажей']),
  card('Активности', 'fa-thin fa-fire-flame-curved', 'Норвалис пробивает всех на участие — турниры, холивары, сходки, челленджи.',
    ['Турниры и баттлы', 'Холивары и битвы тирлистов', 'Сезонные челленджи и сходки', 'Общая лента + страница каждого сообщества']),
  card('Кооператив', 'fa-thin fa-people-group', 'Не чат, а система: оценка после сессии, рейтинг надёжности, постоянные группы.',
    ['Поиск тиммейтов под игру и стиль', 'Рейтинг по поведению — токсиков фильтруем', 'Проверка реальности участия', 'Постоянные группы и плановые встречи']),
]

export interface ManifestoCard {
  icon: string
  title: string
  text: string
  accent: string
}

export const MANIFESTO_SUBTITLE = 'Пять принципов, на которых мы строим Норвалис и от которых не отступаем.'

export const MANIFESTO_CARDS: ManifestoCard[] = [
  { title: 'От геймеров — геймерам', icon: 'fa-thin fa-gamepad-modern', accent: PURPLE,
    text: 'Норвалис пишут люди, которые сами проходят игры, гриндят, меряются достижениями, делают игровой контент, исследуют игры и спорят кто лучше.' },
  { title: 'Бесплатно по манифесту', icon: 'fa-thin fa-hand-holding-heart', accent: ORANGE,
    text: 'Базовые возможности Хаба — навсегда бесплатно. Чтобы как можно больше игроков нашли самих себя, а также единомышленников.' },
  { title: 'Только настоящие игры', icon: 'fa-thin fa-trophy-star', accent: PURPLE,
    text: 'Никаких «три в ряд» и китайских дрочилен. Только игры, которые мы любим, которые развивают людей и индустрию.' },
  { title: 'Активные сообщества', icon: 'fa-thin fa-comments', accent: ORANGE,
    text: 'Сплочаем игроков вокруг общего, без оффтопа и грязи. Наши сообщества живут прежде всего активностью и общением: сводят тебя с соперниками и знакомят с единомышленниками.' },
  { title: 'Растим тебя как Геймера', icon: 'fa-thin fa-chart-line-up', accent: PURPLE,
    text: 'Открываем твои предпочтения, помогаем в прохождении, награждаем за достижения, показываем твою реальную активность.' },
]

export type SupportCardType = 'route' | 'external' | 'support'

export interface SupportCard {
  icon: string
  title: string
  text: string
  cta: string
  type: SupportCardType
  accent: string
  // What the card leads to; resolved by the page (the sign-in target, infoUrl).
  target: 'subscription' | 'referral-terms' | 'support' | 'sign-in'
}

export const SUPPORT_CARDS: SupportCard[] = [
  { title: 'Подписка или донат', icon: 'fa-thin fa-ruble-sign', accent: ORANGE, cta: 'Поддержать', type: 'route', target: 'subscription',
    text: 'Самый прямой способ ускорить развитие проекта. Бонусом — расширенные возможности.' },
  { title: 'Система приглашений', icon: 'fa-thin fa-people-pulling', accent: PURPLE, cta: 'Условия', type: 'external', target: 'referral-terms',
    text: 'Зови таких же геймеров. Им — скидка, тебе — вознаграждение на карту.' },
  { title: 'Идея или баг', icon: 'fa-thin fa-lightbulb-on', accent: ORANGE, cta: 'Написать', type: 'support', target: 'support',
    text: 'Нашёл ошибку, предлагаешь фичу или готов помочь — расскажи. Мы услышим.' },
  { title: 'Просто играй', icon: 'fa-thin fa-gamepad', accent: PURPLE, cta: 'Поехали', type: 'route', target: 'sign-in',
    text: 'Активно пользуйся Норвалисом. Больше данных — точнее Норвалис.' },
]

// Paths on the public site, joined onto infoUrl as they are.
export const INFO_PATHS = {
  manifest: '/hub/manifest',
  referralTerms: '/hub/legal/referal',
  oferta: '/hub/legal/oferta',
  personalData: '/hub/legal/your-data',
  termsOfUse: '/hub/legal/terms-of-use',
} as const

// Each block's reveal delay in seconds, staggered along its row.
export const revealDelay = (position: number, step = 0.06) => `${Math.round(position * step * 100) / 100}s`
