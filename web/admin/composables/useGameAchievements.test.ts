import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { stubBackend, signIn, type StubBackend, type StubRequest } from '#core/testing'
import { useGameAchievements } from './useGameAchievements'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
  signIn('staff')
})
afterEach(() => { vi.unstubAllGlobals() })

const game = (id: number) => ({ id, title: `g${id}` })
const gameOf = (request: StubRequest) => (request.body as { game_id: number }).game_id

describe('useGameAchievements', () => {
  it('only the latest opening writes the lists, however late the earlier replies come', async () => {
    let releaseA: () => void = () => {}
    const aHeld = new Promise<void>((resolve) => { releaseA = resolve })
    backend.respond(async (request) => {
      if (gameOf(request) === 1) await aHeld
      const merged = request.path.endsWith('/game-combined-achievements/')
      return { status: 200, body: [merged ? { id: gameOf(request) } : { platform_title: 'Steam', platform_info_id: gameOf(request) }] }
    })
    const state = useGameAchievements()
    const first = state.load(game(1))
    await state.load(game(2))
    expect(state.listsOf.value).toBe(2)
    releaseA()
    await first
    expect([state.listsOf.value, state.platformList.value[0]?.platform_info_id, state.combinedList.value[0]?.id]).toEqual([2, 2, 2])
    expect(state.loading.value).toBe(false)
  })

  it('asks the merged list only after the per-platform reply, and marks a failed load', async () => {
    backend.respond(request => (request.path.endsWith('/game-combined-achievements/') ? { status: 500 } : { status: 200, body: [] }))
    const state = useGameAchievements()
    await state.load(game(3))
    expect(backend.requests.map(r => r.path)).toEqual(['/api/admin/game-achievements/', '/api/admin/game-combined-achievements/'])
    expect([state.failed.value, state.combinedList.value]).toEqual([true, []])
  })

  it.each([
    [400, { error: 'bad' }, 'bad'],
    [200, { success: false }, 'Не удалось сохранить'],
    [200, { error: 'занято' }, 'занято'],
    [502, undefined, 'Не удалось сохранить'],
  ])('a save answered %i %j keeps the editor with "%s" and reads nothing', async (status, body, text) => {
    const state = useGameAchievements()
    state.editCombined({ id: 9, title: 't' })
    backend.replyOnce(status, body)
    await state.save(game(1))
    expect([state.editorOpen.value, state.editorError.value, backend.requests.length]).toEqual([true, text, 1])
  })

  it('a successful save closes the editor and reads both lists again; a second press meanwhile sends nothing', async () => {
    const state = useGameAchievements()
    state.editCombined({ id: 9, title: 't' })
    backend.reply(200, { success: true })
    const saving = state.save(game(1))
    await state.save(game(1))
    await saving
    expect(backend.requests.map(r => r.path)).toEqual(['/api/admin/edit-achieve/', '/api/admin/game-achievements/', '/api/admin/game-combined-achievements/'])
    expect(state.editorOpen.value).toBe(false)
    state.editCombined({ id: 10 })
    expect(state.editorError.value).toBe('')
  })

  it('the editor\'s changes are what a save sends', async () => {
    const state = useGameAchievements()
    state.editCombined({ id: 9, title: 't' })
    state.setField('title_en', 'Arena')
    state.setField('progress_max', 5)
    state.setFlag('missable', true)
    backend.reply(200, { success: true })
    await state.save(game(1))
    expect(backend.requests[0].body).toMatchObject({ achievement_id: 9, title: 't', title_en: 'Arena', progress_max: 5, missable: true, story: false })
  })

  it('a save that lands after the dialog moved to another game leaves that game\'s lists and editor be', async () => {
    let releaseSave: () => void = () => {}
    const saveHeld = new Promise<void>((resolve) => { releaseSave = resolve })
    backend.respond(async (request) => {
      if (request.path.endsWith('/edit-achieve/')) {
        await saveHeld
        return { status: 200, body: { success: true } }
      }
      return { status: 200, body: [{ id: gameOf(request), platform_info_id: gameOf(request) }] }
    })
    const state = useGameAchievements()
    await state.load(game(1))
    state.editCombined({ id: 9, title: 't' })
    const saving = state.save(game(1))
    await state.load(game(2))
    state.editCombined({ id: 20, title: 'второй' })
    releaseSave()
    await saving
    expect(backend.requests.filter(r => r.path !== '/api/admin/edit-achieve/').map(gameOf)).toEqual([1, 1, 2, 2])
    expect([state.listsOf.value, state.loading.value, state.editorOpen.value, state.form.id]).toEqual([2, false, true, 20])
  })

  it('a save on its way for one game neither blocks nor frees the editor of another', async () => {
    const held: Array<() => void> = []
    backend.respond(async (request) => {
      if (request.path.endsWith('/edit-achieve/')) {
        await new Promise<void>((resolve) => { held.push(resolve) })
        return { status: 200, body: { success: true } }
      }
      return { status: 200, body: [] }
    })
    const state = useGameAchievements()
    await state.load(game(1))
    state.editCombined({ id: 9, title: 't' })
    const first = state.save(game(1))
    expect(state.saving.value).toBe(true)
    await state.load(game(2))
    expect(state.saving.value).toBe(false)
    state.editCombined({ id: 20, title: 'второй' })
    const second = state.save(game(2))
    await vi.waitFor(() => expect(held).toHaveLength(2))
    held[0]()
    await first
    expect(state.saving.value).toBe(true)
    held[1]()
    await second
    expect([state.saving.value, backend.requests.filter(r => r.path.endsWith('/edit-achieve/')).length]).toEqual([false, 2])
  })
})
