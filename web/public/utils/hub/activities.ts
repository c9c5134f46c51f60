import type { HubPageData } from '../../types/hub'

export const ACTIVITIES: HubPageData = {
  title: 'Активности',
  description: 'Собирайте события, сезонные испытания и персональные планы — всё, что помогает оставаться в игровом тонусе.',
  spotlight: [
    { title: 'Календарь событий', icon: 'fa-light fa-calendar-days', description: 'Ближайшие турниры, стримы и совместные игры собраны для вас в одном месте.' },
    { title: 'Еженедельные квесты', icon: 'fa-light fa-scroll', description: 'Наборы заданий для разных жанров — от инди-платформеров до MMO.' },
    { title: 'Сезонные челленджи', icon: 'fa-light fa-hourglass-start', description: 'Следите за прогрессом и получайте напоминания о важных контрольных датах.' },
  ],
  sections: [
    {
      title: 'Рабочее пространство активности',
      description: 'Фиксируйте прогресс, получайте напоминания и делитесь впечатлениями.',
      items: [
        { title: 'Личные планы', icon: 'fa-light fa-clipboard-check', description: 'Расставляйте приоритеты между играми, добавляйте дедлайны и статусы.' },
        { title: 'Совместные события', icon: 'fa-light fa-people-arrows', description: 'Приглашайте друзей и отслеживайте подтверждения и результаты.' },
        { title: 'Автоматические напоминания', icon: 'fa-light fa-bell-on', description: 'Уведомления в Telegram и на почту, чтобы вы не пропустили важный старт.' },
      ],
    },
    {
      title: 'Расширения',
      badge: 'roadmap',
      description: 'Мы планируем новые форматы поддержки для сообществ и брендов.',
      items: [
        { title: 'Партнёрские события', tag: 'анонсировано', icon: 'fa-light fa-hand-holding-magic', description: 'Интеграции с издателями и студиями ради уникальных челленджей.' },
        { title: 'Сохранение истории сезонных прогрессов', tag: 'в работе', icon: 'fa-light fa-timeline', description: 'Архив завершённых активностей с наглядной визуализацией.' },
      ],
    },
  ],
  timeline: [
    { title: 'Синхронизация с внешними календарями', status: 'спринт', description: 'Интеграция с Google Calendar и Outlook для удобного планирования.' },
    { title: 'Геймификация участия', status: 'план', description: 'Очки активности, бейджи и уровни за регулярное участие.' },
  ],
  quickLinks: [
    { title: 'Запланировать активность', icon: 'fa-light fa-calendar-plus', description: 'Создайте событие, выберите формат и пригласите участников.' },
    { title: 'Подписаться на дайджест', badge: 'soon', icon: 'fa-light fa-envelope-open-text', description: 'Еженедельная рассылка с подборкой свежих событий придёт прямо к вам.' },
    { title: 'Запросить поддержку организатора', icon: 'fa-light fa-life-ring', description: 'Если вам нужны модератор, призы или оформление, напишите нам.' },
  ],
}
