// The moderator pages' names: the page title handed to the head manager and
// the header's title, by route name. Pages with a parameter put their own
// header title once their record is loaded.

export const ADMIN_TITLE_SUFFIX = ' • Панель Модера'

export interface AdminPageNames {
  // The head title before the site-wide template.
  pageTitle: string
  header: string
}

const standard = (name: string, header = name): AdminPageNames => ({ pageTitle: `${name}${ADMIN_TITLE_SUFFIX}`, header })

export const adminPages: Readonly<Record<string, AdminPageNames>> = {
  'user-admin-dashboard': standard('Дашборд'),
  'user-admin-cron': standard('Cron-задачи'),
  'user-admin-tokens': standard('Токены и интеграции'),
  'user-admin-notifications-test': standard('Тест уведомлений'),
  'user-admin-users': standard('Пользователи'),
  'user-admin-users-id': standard('Юзер'),
  'user-admin-affiliates': standard('Рефералка', 'Реферальная система'),
  'user-admin-norvalis-config': standard('Глобальный конфиг'),
  'user-admin-games': { pageTitle: 'Список игр на портале Норвалис', header: 'Игры' },
  'user-admin-achievements': standard('Достижения'),
  'user-admin-comments': standard('Комментарии к ачивкам'),
  'user-admin-game-platforms': standard('Платформы игр'),
  'user-admin-genres': standard('Жанры'),
  'user-admin-themes': standard('Темы'),
  'user-admin-perspectives': standard('Перспективы'),
  'user-admin-visual-styles': standard('Визуальные стили'),
  'user-admin-keywords': standard('Ключевые слова'),
  'user-admin-franchises': standard('Франшизы'),
  'user-admin-series': standard('Серии игр'),
  'user-admin-engines': standard('Игровые движки'),
  'user-admin-developers': standard('Разработчики', 'Разработчики и издатели'),
  'user-admin-parsing': standard('Парсинг'),
  'user-admin-parsing-source': { pageTitle: 'Источник • Парсинг', header: 'Источник' },
  'user-admin-subscriptions': standard('Подписки'),
  'user-admin-payments': standard('Платежи'),
  'user-admin-subscription-types': standard('Типы подписок'),
  'user-admin-chat': standard('Чаты'),
  'user-admin-chat-id': standard('Тред чата'),
  'user-admin-friendships': standard('Дружба'),
  'user-admin-ecosystem': standard('Экосистема', 'Экосистема • Wait-листы'),
}

// The per-source parsing page is titled by its source's label.
export const parsingSourceTitle = (label: string | null | undefined): string => `${label || 'Источник'} • Парсинг`
