// The side projects' wait-lists: the per-project counts of
// ecosystem/waits-summary/ and the single waits of ecosystem/waits/, filtered
// by `slug`, `only_users` and `only_anon`.
import { listPage } from './list.mjs'

export const waitsSummary = {
  slugs: [
    { project_slug: 'arena', total: 1250, users: 1000, anon: 250 },
    { project_slug: 'efir', total: 3, users: 3, anon: 0 },
    { project_slug: 'lavka', total: 2, users: 2 },
  ],
}

const waits = () => [
  { id: 1, project_slug: 'arena', user_id: 10, user_nickname: 'ivan', cookie_id: 'c0ffee00-0000-4000-8000-000000000001', created_at: '2026-12-14T16:05:09+03:00' },
  { id: 2, project_slug: 'arena', user_id: null, cookie_id: '3f2b8c1e-9d4a-4e6b-a7c2-51d0e8f9b234', created_at: '2026-12-13T09:00:00+03:00' },
  { id: 3, project_slug: 'efir', user_id: null, cookie_id: 'ab<b>', created_at: '2026-12-12T12:00:00+03:00' },
  { id: 4, project_slug: 'lavka', cookie_id: null },
  { id: 5, project_slug: 'efir', user_id: 11, user_nickname: '<img src=x onerror=alert(1)>', created_at: '2026-12-11T08:00:00+03:00' },
]

const isUser = wait => wait.user_id !== null && wait.user_id !== undefined

export const routes = {
  'GET ecosystem/waits-summary/': () => [200, waitsSummary],
  'GET ecosystem/waits/': ({ admin, url }) => {
    const q = url.searchParams
    const rows = admin.ecosystem.waits.filter(w => (!q.get('slug') || w.project_slug === q.get('slug'))
      && (q.get('only_users') !== 'true' || isUser(w)) && (q.get('only_anon') !== 'true' || !isUser(w)))
    return [200, listPage(rows, q)]
  },
}

export function reset(admin) {
  admin.ecosystem = { waits: waits() }
}
