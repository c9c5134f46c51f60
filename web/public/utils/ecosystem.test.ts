import { describe, expect, it } from 'vitest'
import { ECOSYSTEM_PROJECTS, applyFirstLoad, hasOutsideLink, hasWaitButton, projectAccent, waitButtonView } from './ecosystem'

describe('the project list', () => {
  it('ten entries: live, beta ×2, soon ×2, wip ×4 and the invitation last', () => {
    expect(ECOSYSTEM_PROJECTS.map(p => p.status)).toEqual(['live', 'beta', 'beta', 'soon', 'soon', 'wip', 'wip', 'wip', 'wip', 'invite'])
    expect(new Set(ECOSYSTEM_PROJECTS.map(p => p.title)).size).toBe(10)
    expect(ECOSYSTEM_PROJECTS.filter(p => p.slug).length).toBe(9)
    expect(ECOSYSTEM_PROJECTS.filter(p => p.logo).map(p => p.status)).toEqual(['live', 'beta'])
    expect(ECOSYSTEM_PROJECTS[1].logo).toBeUndefined()
    expect(ECOSYSTEM_PROJECTS.filter(hasOutsideLink).map(p => [p.status, p.cta])).toEqual([['live', 'Перейти']])
    expect(ECOSYSTEM_PROJECTS.at(-1)).toMatchObject({ title: 'Другие проекты', icon: 'fa-thin fa-mask', statusLabel: 'Приглашаем', forceAccent: '#ffb066', action: 'support' })
  })

  it('wait buttons on the eight projects that are neither live nor the invitation', () => {
    expect(ECOSYSTEM_PROJECTS.filter(hasWaitButton).map(p => p.status)).toEqual(['beta', 'beta', 'soon', 'soon', 'wip', 'wip', 'wip', 'wip'])
  })

  it.each([
    [0, undefined, '#c084fc'], [1, undefined, '#ffb066'], [4, undefined, '#c084fc'], [9, '#123456', '#123456'],
  ])('position %i with forced accent %j gives %s', (position, forceAccent, accent) => {
    expect(projectAccent({ ...ECOSYSTEM_PROJECTS[0], forceAccent }, position)).toBe(accent)
  })
})

describe('wait button', () => {
  it.each([
    [{}, { mine: false, count: null }],
    [{ arena: { mine: true, count: 1 } }, { mine: true, count: 1 }],
    [{ arena: { mine: false, count: 0 } }, { mine: false, count: null }],
    [{ arena: { mine: false, count: 12 } }, { mine: false, count: 12 }],
    [{ other: { mine: true, count: 3 } }, { mine: false, count: null }],
  ])('map %j shows %j', (waits, view) => {
    expect(waitButtonView(waits, 'arena')).toEqual(view)
  })
})

describe('the first load', () => {
  const current = { arena: { mine: true, count: 5 } }
  it.each([
    ['takes the reply', { skaz: { mine: false, count: 2 } }, [], { skaz: { mine: false, count: 2 } }],
    ['not an object: empty', 'oops', [], {}],
    ['an array: empty', [], [], {}],
    ['keeps a slug toggled since', { arena: { mine: false, count: 4 }, skaz: { mine: true, count: 1 } }, ['arena'], { arena: { mine: true, count: 5 }, skaz: { mine: true, count: 1 } }],
    ['a toggled slug missing from the map stays missing', { efir: { mine: true, count: 1 } }, ['efir'], {}],
  ])('%s', (_, reply, toggled, result) => {
    expect(applyFirstLoad(current, reply, new Set(toggled as string[]))).toEqual(result)
  })
})
