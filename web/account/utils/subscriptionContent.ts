// The fixed texts of the plans and support-us pages.
import type { PlanKey } from './subscriptionPlans'

export interface PlanFeature {
  text: string
  included: boolean
}

export interface PaidPlanCard {
  key: PlanKey
  title: string
  tagline: string
  recommended: boolean
  features: PlanFeature[]
}

const yes = (text: string): PlanFeature => ({ text, included: true })
const no = (text: string): PlanFeature => ({ text, included: false })

export const FREE_PLAN = {
  title: 'Обычный',
  tagline: 'Базовая Норвалис-механика — навсегда бесплатно.',
  features: [
    yes('Подключение всех платформ'), yes('Контроль игровой истории'), yes('Игровой профиль и достижения'),
    yes('Заметки и личный рейтинг игр'), no('Реклама на сайте'), no('Без удобных функций'), no('Новые функции — позже'),
  ],
}

export const PAID_PLANS: PaidPlanCard[] = [
  {
    key: 'gold',
    title: 'Золотая',
    tagline: 'Всё лучшее — раньше всех.',
    recommended: true,
    features: [
      yes('Все возможности «Обычной»'), yes('Без рекламы'), yes('Все удобные функции (растущий список)'),
      yes('Доступ к новинкам на 2 мес. раньше'), yes('Эксклюзивный статус в карточке игрока'),
      yes('Приватный чат с создателем'), yes('Буст разработке проекта'),
    ],
  },
  {
    key: 'silver',
    title: 'Серебряная',
    tagline: 'Если нужна только тишина без рекламы.',
    recommended: false,
    features: [yes('Все возможности «Обычной»'), yes('Без рекламы на сайте'), no('Удобные функции'), no('Ранний доступ к новинкам')],
  },
]

export const FEATURES_WORKING = [
  'Скрыть игру, если играешь не ты',
  'Закрепить игру в начале библиотеки (Избранное)',
  'Блок Избранных игр в Актуальном',
  'Дополнительная синхронизация каждый день',
]

export const FEATURES_COMING = [
  'Закрепить достижения в карточке игры',
  'Закреплённые достижения в Актуальном',
  '«Хочу поиграть» для игр НЕ из твоей библиотеки',
]

export interface SupportGoal {
  icon: string
  title: string
  text: string
}

export const SUPPORT_GOALS: SupportGoal[] = [
  { icon: 'fa-thin fa-server', title: 'Серверы и инфра', text: 'Быстрые серверы, бэкапы, домены, медиа.' },
  { icon: 'fa-thin fa-rocket', title: 'Новые функции', text: 'Чем больше ресурсов — тем быстрее выкатываем то, что вы просите.' },
  { icon: 'fa-thin fa-shield-check', title: 'Безопасность', text: 'Защита аккаунтов, антифрод, аудит.' },
  { icon: 'fa-thin fa-people-group', title: 'Команда', text: 'Можем платить тем, кто помогает делать Норвалис.' },
]
