import type { HubPageData } from '../../types/hub'

export const GUIDES: HubPageData = {
  title: 'Помощь и прохождение',
  description: 'Гайды, дорожные карты и лайфхаки от команды Норвалиса и сообщества — всё, чтобы проходить любимые игры комфортнее.',
  spotlight: [
    { title: 'Шаг за шагом', icon: 'fa-light fa-map-location-dot', description: 'Структурированные гайды по сюжету, дополнительным миссиям и секретам.' },
    { title: 'Советы экспертов', icon: 'fa-light fa-graduation-cap', description: 'Материалы от наставников и топовых игроков платформы.' },
    { title: 'FAQ по платформе', icon: 'fa-light fa-circle-question', description: 'Ответы на популярные вопросы и инструкции по функциям сервиса.' },
  ],
  sections: [
    {
      title: 'Разделы помощи',
      description: 'Переходите в нужную категорию, чтобы быстро найти подсказку или нужный инструмент.',
      items: [
        { title: 'Платформенные подсказки', icon: 'fa-light fa-desktop', description: 'Как добавить игру, синхронизировать прогресс или настроить уведомления.' },
        { title: 'Руководства по играм', icon: 'fa-light fa-compass', description: 'Мы охватываем основные жанры, включая рейды, открытые миры и кооператив.' },
        { title: 'Чит-листы достижений', icon: 'fa-light fa-trophy-star', description: 'Пошаговые списки для платины и 100% прохождения.' },
      ],
    },
    {
      title: 'Чем дополним скоро',
      badge: 'roadmap',
      description: 'Мы готовим для вас расширенную базу знаний и новые форматы материалов.',
      items: [
        { title: 'Видео-гайды', tag: 'в работе', icon: 'fa-light fa-video', description: 'Короткие ролики с ключевыми моментами прохождений.' },
        { title: 'Коллективные walkthrough', tag: 'исследуем', icon: 'fa-light fa-table-cells-large', description: 'Редактируемые таблицы и чек-листы для совместного прохождения.' },
      ],
    },
  ],
  timeline: [
    { title: 'Локализация материалов', status: 'спринт', description: 'Больше языков и автоматический перевод материалов.' },
    { title: 'Интеграция с карточками игр', status: 'план', description: 'Гайды будут доступны прямо в профиле каждой игры.' },
  ],
  quickLinks: [
    { title: 'Открыть базу знаний', icon: 'fa-light fa-book', description: 'Статьи и инструкции по функциям платформы.' },
    { title: 'Запросить помощь', icon: 'fa-light fa-life-ring', description: 'Опишите проблему, и команда поддержки подскажет, что делать дальше.' },
    { title: 'Поделиться гайдом', badge: 'важно', icon: 'fa-light fa-share-from-square', description: 'Отправьте свой материал, и после модерации он попадёт в подборки.' },
  ],
}
