import type { HubPageData } from '../../types/hub'

export const NEWS: HubPageData = {
  title: 'Новости',
  description: 'Главные апдейты игр, событий и платформы Норвалис — в одном потоке с удобной фильтрацией.',
  spotlight: [
    { title: 'Лента платформы', icon: 'fa-light fa-newspaper', description: 'Все новые функции и улучшения сервиса с демонстрациями и инструкциями.' },
    { title: 'Игровые релизы', icon: 'fa-light fa-gamepad-modern', description: 'Анонсы, патчи и активности ваших любимых серий — от инди до AAA.' },
    { title: 'Социальные хайлайты', icon: 'fa-light fa-sparkles', description: 'Заметные события сообщества: турниры, челленджи и стримы.' },
  ],
  sections: [
    {
      title: 'Рубрики',
      description: 'Фильтруйте новости по темам, чтобы находить только самое интересное.',
      items: [
        { title: 'Журнал обновлений', icon: 'fa-light fa-wrench', description: 'Изменения интерфейса, новые функции и планы развития платформы.' },
        { title: 'Игровая индустрия', icon: 'fa-light fa-building-columns', description: 'Календарь релизов, интервью с разработчиками и инсайты о патчах.' },
        { title: 'Комьюнити и киберспорт', icon: 'fa-light fa-trophy', description: 'Истории участников, события клубов и результаты соревнований.' },
      ],
    },
    {
      title: 'В разработке',
      badge: 'roadmap',
      description: 'Мы готовим новые форматы и инструменты для комфортного чтения.',
      items: [
        { title: 'Персональная подборка', tag: 'в работе', icon: 'fa-light fa-wand-magic-sparkles', description: 'Лента, настроенная под ваши любимые жанры, платформы и активность друзей.' },
        { title: 'Еженедельный дайджест', tag: 'скоро', icon: 'fa-light fa-paper-plane', description: 'Рассылка на почту и в Telegram с главными событиями недели.' },
      ],
    },
  ],
  timeline: [
    { title: 'Видеоформат', status: 'исследуем', description: 'Короткие дайджесты и интервью прямо в ленте, без перехода на сторонние площадки.' },
    { title: 'История обновлений игр', status: 'план', description: 'Каталоги патчей и история изменений для каждой игры.' },
  ],
  quickLinks: [
    { title: 'Открыть свежие обновления', icon: 'fa-light fa-bolt', description: 'Последние изменения платформы для самых активных пользователей.' },
    { title: 'Подписаться на уведомления', badge: 'советуем', icon: 'fa-light fa-bell-plus', description: 'Выберите, как получать новости: пуш, почта или Telegram.' },
    { title: 'Предложить новость', icon: 'fa-light fa-square-pen', description: 'Расскажите о событии, а редакция проверит его и добавит в общую ленту.' },
  ],
}
