// The achievement page's reads and its discussion: comments, type votes,
// replies and deletion, kept in the fixture's state until the next reset.
import { achievementDetail, initialComments, summaryComments, ACHIEVEMENT_ID } from '../../fixtures/games/achievement.mjs'
import { achievementsList } from '../../fixtures/games/index.mjs'
import { accountOfToken } from '../auth.mjs'

export function resetDiscussion(state) {
  state.discussion = { comments: initialComments(), nextId: 900 }
}

const UNAUTHORIZED = [401, { detail: 'Authentication credentials were not provided.' }]

function authorOf(state, account) {
  const u = state.users[account]
  return { id: u.id, nickname: u.nickname, username: u.nickname, avatar: '' }
}

// One comment as the requesting account sees it: tallies with its own vote.
function present(comment, account) {
  const { tallies, ...rest } = comment
  return {
    ...rest,
    comment_types: tallies.map((t) => {
      const votes = Object.entries(t.votes ?? {})
      const positive = t.positive + votes.filter(([, v]) => v === 'is_type').length
      const negative = t.negative + votes.filter(([, v]) => v === 'is_not_type').length
      return { comment_type: t.comment_type, positive_votes: positive, negative_votes: negative, votes_count: positive - negative, user_vote: (account && t.votes?.[account]) || null }
    }),
  }
}

function tallyOf(comment, type) {
  let t = comment.tallies.find(x => x.comment_type === type)
  if (!t) { t = { comment_type: type, positive: 0, negative: 0 }; comment.tallies.push(t) }
  t.votes ??= {}
  return t
}

// Comments of an achievement of game 7's list, from its discussion summary.
function listComments(id) {
  for (const block of achievementsList(true)) {
    for (const record of block.game_platform_infos) {
      const a = record.achievements.find(x => x.id === id)
      if (a) return summaryComments(id, a.comment_summary)
    }
  }
  return []
}

/** A handler for the achievement and discussion paths, else null. */
export function discussionRoute(state, method, path) {
  if (!state.discussion) resetDiscussion(state)
  const d = state.discussion
  let m = /^\/api\/game\/public\/achievement\/(\d+)\/$/.exec(path)
  if (m && method === 'GET') {
    return ({ req }) => {
      const body = achievementDetail(m[1], !!accountOfToken(state, req.headers.authorization))
      return body ? [200, body] : [404, { detail: 'Not found.' }]
    }
  }
  m = /^\/api\/game\/public\/achievement\/(\d+)\/comments\/$/.exec(path)
  if (m) {
    const known = Number(m[1]) === ACHIEVEMENT_ID
    if (method === 'GET') {
      return ({ req, url }) => {
        const account = accountOfToken(state, req.headers.authorization)
        let list = known ? d.comments.map(c => present(c, account)) : listComments(Number(m[1]))
        const type = url.searchParams.get('comment_type')
        if (type) list = list.filter(c => c.comment_types.some(t => t.comment_type === type && t.votes_count > 0))
        const limit = Number(url.searchParams.get('limit'))
        return [200, limit > 0 ? list.slice(0, limit) : list]
      }
    }
    if (method === 'POST') {
      return ({ req, body }) => {
        const account = accountOfToken(state, req.headers.authorization)
        if (!account) return UNAUTHORIZED
        if (!known) return [404, { detail: 'Not found.' }]
        const comment = {
          id: d.nextId++, user: authorOf(state, account), author_status: {}, created_at: new Date().toISOString(), game_hours: 12,
          content: body?.content ?? '', link_url: body?.link_url ?? null, link_title: body?.link_title ?? null, tallies: [], replies: [],
        }
        d.comments.push(comment)
        return [201, present(comment, account)]
      }
    }
  }
  m = /^\/api\/game\/public\/achievement\/comment\/(\d+)\/(type-vote\/|reply\/)?$/.exec(path)
  if (!m) return null
  const comment = d.comments.find(c => c.id === Number(m[1]))
  return ({ req, body, url }) => {
    const account = accountOfToken(state, req.headers.authorization)
    if (!account) return UNAUTHORIZED
    if (!comment) return [404, { detail: 'Not found.' }]
    if (m[2] === 'type-vote/' && method === 'POST') {
      tallyOf(comment, body?.comment_type).votes[account] = body?.vote_choice
      return [200, { ok: true }]
    }
    if (m[2] === 'type-vote/' && method === 'DELETE') {
      delete tallyOf(comment, url.searchParams.get('comment_type')).votes[account]
      return [204, '']
    }
    if (m[2] === 'reply/' && method === 'POST') {
      comment.replies.push({ id: d.nextId++, user: authorOf(state, account), content: body?.content ?? '', created_at: new Date().toISOString(), game_hours: 12 })
      return [201, { ok: true }]
    }
    if (!m[2] && method === 'DELETE') {
      if (comment.user?.id !== state.users[account].id) return [403, { detail: 'Можно удалить только свой комментарий' }]
      d.comments.splice(d.comments.indexOf(comment), 1)
      return [204, '']
    }
    return [405, { detail: 'Method not allowed.' }]
  }
}

export const routes = state => (method, path) => discussionRoute(state, method, path)
export const reset = resetDiscussion
