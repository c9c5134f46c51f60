// Accounts of the moderator user list. A few rows by default; tests set their own.

/** `count` accounts with ids from `from`, their fields varied by index. */
export function makeUsers(count, { from = 1 } = {}) {
  const platformSets = [['steam'], ['xbox', 'ps'], [], ['ps', 'steam', 'xbox']]
  return Array.from({ length: count }, (_, i) => {
    const id = from + i
    return {
      id,
      avatar: '',
      nickname: `user${id}`,
      display_name: i % 3 === 0 ? '' : `Игрок ${id}`,
      sso_user_id: i % 2 === 0 ? `sso-${id}` : '',
      phone_number: i % 4 === 0 ? `+7900000${String(id).padStart(4, '0')}` : '',
      platforms: platformSets[i % platformSets.length],
      is_active: i % 5 !== 0,
      is_admin: i % 17 === 0,
      has_subscription: i % 7 === 0,
      last_login_at: i % 6 === 0 ? null : '2026-12-14T16:46:00+03:00',
      last_sync_time: '2026-12-14T16:46:00+03:00',
      created_at: '2026-12-14T09:00:00+03:00',
    }
  })
}

export function reset(admin) {
  admin.rows['users/'] = { rows: makeUsers(12), bare: false }
}
