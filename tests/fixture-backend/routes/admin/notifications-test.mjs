// The notification test console: the types and channels of
// notifications-test/meta/ (one type inactive), a count of the audience and
// a send whose result names a channel the meta lacks and a failed delivery.
// A test sets its own count through /__control/admin/reply (method POST) and
// a refusal through /__control/fail (400 {error: "limit"}); the bodies sent
// are in the server's request log.
export const meta = {
  types: [
    { code: 'friend_request_new', title: 'Новая заявка в друзья', is_active: true },
    { code: 'chat_message_new', title: 'Новое сообщение', is_active: true },
    { code: 'digest_weekly', title: '<b>Дайджест</b>', is_active: false },
  ],
  channels: [
    { code: 'in_app', label: 'В приложении' },
    { code: 'email', label: 'Email' },
    { code: 'telegram', label: 'Telegram' },
  ],
}

export const preview = { count: 3, preview: [{ id: 1, nickname: 'player' }, { id: 2, nickname: 'moderator' }, { id: 42, nickname: '' }] }

export const result = {
  users_processed: 3,
  sent_count: 5,
  per_channel: {
    in_app: { sent: 3, skipped: 0, failed: 0 },
    email: { sent: 2, skipped: 0, failed: 1 },
    push_android: { sent: 0, skipped: 3, failed: 0 },
  },
  details: [
    { user_id: 1, event_id: 'ev-1', deliveries: [{ channel: 'in_app', status: 'sent', last_error: '' }, { channel: 'email', status: 'failed', last_error: 'smtp down' }] },
    { user_id: 2, event_id: 'ev-2', deliveries: [{ channel: 'in_app', status: 'sent' }, { channel: 'email', status: 'pending' }, { channel: 'push_android', status: 'skipped', last_error: '<b>no device</b>' }] },
    { user_id: 42, event_id: 'ev-3', deliveries: [{ channel: 'in_app', status: 'queued' }] },
  ],
}

export const routes = {
  'GET notifications-test/meta/': () => [200, meta],
  'POST notifications-test/audience-preview/': () => [200, preview],
  'POST notifications-test/send/': () => [200, result],
}
