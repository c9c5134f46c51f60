import { describe, expect, it } from 'vitest'
import {
  authorBadge, authorName, complaintMessage, dominantType, errorDetail, highlights, hoursText, linkText, linkUpVotes,
  normalizeAddress, readComments, safeHref, shortText,
} from './discussion'
import type { AchievementComment } from './discussion'

describe('typed link addresses', () => {
  it.each([
    ['javascript:alert(1)', false],
    ['JaVaScRiPt:alert(1)', false],
    [' javascript:alert(1)', false],
    ['java\tscript:alert(1)', false],
    ['javascript://%0aalert(1)', false],
    ['\u0001javascript://x', false],
    ['data:text/html,<b>x</b>', false],
    ['DATA://x', false],
    ['vbscript:msgbox(1)', false],
    ['https://exa mple.com', false],
  ])('%j is refused', (typed, valid) => {
    expect(normalizeAddress(typed).valid).toBe(valid)
  })

  it.each([
    ['//guides.example/x', 'https://guides.example/x'],
    ['guides.example/x', 'https://guides.example/x'],
    ['  https://guides.example/a?b=1  ', 'https://guides.example/a?b=1'],
    ['ftp://files.example/a', 'ftp://files.example/a'],
    ['steam://run/412020', 'steam://run/412020'],
  ])('%j is sent as %j', (typed, address) => {
    expect(normalizeAddress(typed)).toEqual({ address, valid: true })
  })

  it('an empty address stays empty', () => {
    expect(normalizeAddress('   ')).toEqual({ address: '', valid: false })
  })
})

describe('stored link addresses', () => {
  it.each([
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    [' javascript:alert(1)', null],
    ['java\nscript:alert(1)', null],
    ['data:text/html,x', null],
    ['vbscript:x', null],
    ['https://guides.example/x', 'https://guides.example/x'],
    ['HTTP://guides.example/x?a=1#b', 'http://guides.example/x?a=1#b'],
    [' https://guides.example/x ', 'https://guides.example/x'],
    ['file:///C:/Windows/win.ini', null],
    ['FILE://server/share/x', null],
    ['smb://fileserver/share', null],
    ['\\\\fileserver\\share', null],
    ['ftp://files.example/a', null],
    ['steam://run/412020', null],
    ['//guides.example/x', null],
    ['/games/7', null],
    ['guides.example/x', null],
    ['', null],
    [42, null],
  ])('%j gets href %j', (url, href) => {
    expect(safeHref(url)).toBe(href)
  })

  it.each([
    ['https://www.guides.example/', '', 'guides.example'],
    ['https://www.guides.example/a/b', null, 'guides.example/a/b'],
    ['https://guides.example/', ' Гайд ', 'Гайд'],
    ['not an address', '', 'not an address'],
  ])('link %j titled %j reads %j', (url, title, shown) => {
    expect(linkText(url, title)).toBe(shown)
  })
})

describe('authors', () => {
  it.each([
    [{ nickname: ' Ник ', username: 'user' }, 'Ник'],
    [{ nickname: '', username: 'user' }, 'user'],
    [{ nickname: 5 as unknown as string }, 'Аноним'],
    [undefined, 'Аноним'],
  ])('%j is named %j', (author, name) => {
    expect(authorName(author)).toBe(name)
  })

  it.each([
    [{ perfect_status: true, platinum_status: 'platinum_success', finish_status: 'finish_success' }, 'fas fa-crown'],
    [{ platinum_status: 'platinum_success', finish_status: 'finish_success' }, 'fa-duotone fa-trophy'],
    [{ finish_status: 'finish_success' }, 'fa-duotone fa-badge-check'],
    [{ platinum_status: 'platinum_will' }, undefined],
  ])('%j shows %j', (status, icon) => {
    expect(authorBadge(status)?.icon).toBe(icon)
  })

  it.each([[12.6, ' · 13 ч.'], [0, ' · 0 ч.'], [-1, ''], ['5', ''], [Number.NaN, '']])('hours %j', (hours, shown) => {
    expect(hoursText(hours)).toBe(shown)
  })
})

const comment = (id: number, tallies: AchievementComment['comment_types'], created_at = '2024-01-01T00:00:00Z'): AchievementComment =>
  ({ id, content: `c${id}`, created_at, comment_types: tallies })

describe('comment types', () => {
  it.each([
    ['advice with votes for beats a question without', [{ comment_type: 'advice', positive_votes: 2, negative_votes: 2 }, { comment_type: 'question' }], 'advice'],
    ['a net of -1 with votes for beats a net of 0 without', [{ comment_type: 'advice', positive_votes: 1, negative_votes: 2 }, { comment_type: 'question', votes_count: 0 }], 'advice'],
    ['equal nets: more votes for', [{ comment_type: 'advice', positive_votes: 4, negative_votes: 1 }, { comment_type: 'question', positive_votes: 5, negative_votes: 2 }], 'question'],
    ['a full tie: the first delivered', [{ comment_type: 'useful_link', positive_votes: 1 }, { comment_type: 'advice', positive_votes: 1 }], 'useful_link'],
    ['an unknown code', [{ comment_type: 'spam', positive_votes: 3 }], undefined],
  ])('%s', (_, tallies, code) => {
    expect(dominantType(comment(1, tallies))?.type.code).toBe(code)
  })

  it('highlights: positive nets only, best first, the newer on a tie, one comment in two tabs', () => {
    const tabs = highlights([
      comment(1, [{ comment_type: 'advice', positive_votes: 2 }, { comment_type: 'question', positive_votes: 1 }], '2024-01-01T00:00:00Z'),
      comment(2, [{ comment_type: 'advice', positive_votes: 2 }], '2024-02-01T00:00:00Z'),
      comment(3, [{ comment_type: 'advice', positive_votes: 3, negative_votes: 3 }]),
      comment(4, [{ comment_type: 'advice', positive_votes: 4, negative_votes: 1 }], undefined),
    ])
    expect(tabs.map(t => [t.type.code, t.entries.map(e => e.comment.id)])).toEqual([['advice', [4, 2, 1]], ['question', [1]]])
  })

  it.each<[AchievementComment['comment_types'], number]>([
    [[{ comment_type: 'advice', positive_votes: 4 }, { comment_type: 'useful_link', positive_votes: 3, negative_votes: 5 }], 3],
    [[{ comment_type: 'advice', positive_votes: 4 }], 0],
    [[{ comment_type: 'useful_link' }], 0],
    [[{ comment_type: 'useful_link', positive_votes: 'много' as unknown as number }], 0],
    [undefined, 0],
  ])('a link with tallies %j has %j votes for', (tallies, votes) => {
    expect(linkUpVotes(comment(1, tallies))).toBe(votes)
  })

  it('short texts are cut at 220 characters', () => {
    expect(shortText(`${'а'.repeat(221)}`)).toBe(`${'а'.repeat(220)}…`)
    expect(shortText(`  ${'а'.repeat(220)}  `)).toBe('а'.repeat(220))
  })
})

describe('complaints and errors', () => {
  const list: AchievementComment[] = [
    { id: 1, content: 'x'.repeat(300), replies: [{ id: 9, content: 'ответ' }] },
    { id: 2, content: '' },
  ]
  it.each([
    [1, `Комментарий ID: 1\nТекст: «${'x'.repeat(200)}»\n\nПричина:\n`],
    [9, 'Комментарий ID: 9\nТекст: «ответ»\n\nПричина:\n'],
    [2, 'Комментарий ID: 2\nТекст: «(текст недоступен)»\n\nПричина:\n'],
    [5, 'Комментарий ID: 5\nТекст: «(текст недоступен)»\n\nПричина:\n'],
  ])('report on %j', (id, message) => {
    expect(complaintMessage(list, id)).toBe(message)
  })

  it.each([
    [{ data: { detail: 'Слишком часто' }, message: 'x' }, 'Слишком часто'],
    [{ data: { detail: '' }, message: 'Failed' }, 'Failed'],
    [{}, 'Запасной'],
  ])('detail of %j', (error, shown) => {
    expect(errorDetail(error, 'Запасной')).toBe(shown)
  })
})

describe('readComments', () => {
  const reply = { id: 11, content: 'Спасибо' }
  const tally = { comment_type: 'advice', positive_votes: 2 }
  it.each([
    ['not a list', { results: [] }, []],
    ['holes at the top', [null, { id: 1 }, 'x'], [{ id: 1 }]],
    ['holes in replies and tallies', [{ id: 2, replies: [null, reply], comment_types: [tally, null] }], [{ id: 2, replies: [reply], comment_types: [tally] }]],
    ['missing lists left missing', [{ id: 3 }], [{ id: 3 }]],
  ])('%s', (_name, value, expected) => {
    expect(readComments(value)).toEqual(expected)
  })
})
