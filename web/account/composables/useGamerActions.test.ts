import { describe, expect, it, vi } from 'vitest'
import { createGamerActions, type GamerActionsContext, type GamerFriendsStore } from './useGamerActions'

function world(over: Partial<GamerActionsContext> = {}, store: Partial<GamerFriendsStore> = {}) {
  const ok = () => Promise.resolve({ success: true })
  const friendsStore: GamerFriendsStore = {
    friends: [], incomingRequests: [],
    sendRequest: vi.fn(ok), acceptRequest: vi.fn(ok), rejectRequest: vi.fn(ok), removeFriend: vi.fn(ok),
    blockUser: vi.fn(ok), unblockUser: vi.fn(ok),
    ...store,
  }
  const ctx: GamerActionsContext = {
    signedIn: () => true,
    relationship: () => 'NONE',
    gamerId: () => 42,
    nickname: () => 'nick',
    store: friendsStore,
    openThread: vi.fn(() => Promise.resolve()),
    openSupport: vi.fn(),
    navigate: vi.fn(),
    alert: vi.fn(),
    confirm: vi.fn(() => true),
    ...over,
  }
  return { ctx, store: friendsStore, actions: createGamerActions(ctx) }
}

type ActionName = 'add' | 'remove' | 'block' | 'unblock' | 'complain'

describe('the gamer page actions', () => {
  it.each<ActionName>(['add', 'remove', 'block', 'unblock', 'complain'])('%s sends a visitor to sign in and nothing else', async (name) => {
    const w = world({ signedIn: () => false })
    await w.actions[name]()
    expect(w.ctx.navigate).toHaveBeenCalledWith('/account/auth')
    expect(w.ctx.alert).not.toHaveBeenCalled()
    expect(w.ctx.confirm).not.toHaveBeenCalled()
    expect(w.ctx.openSupport).not.toHaveBeenCalled()
    expect(w.actions.dialogOpen.value).toBe(false)
    for (const action of Object.values(w.store).filter(v => typeof v === 'function')) expect(action).not.toHaveBeenCalled()
  })

  it('add opens the dialog; send posts the message, closes and empties it', async () => {
    const w = world()
    w.actions.add()
    expect(w.actions.dialogOpen.value).toBe(true)
    await w.actions.send()
    expect(w.store.sendRequest).toHaveBeenCalledWith(42, '')
    expect([w.actions.dialogOpen.value, w.actions.sending.value]).toEqual([false, false])
  })

  it('a refused request keeps the dialog and its message and tells why', async () => {
    const w = world({}, { sendRequest: vi.fn(() => Promise.resolve({ success: false })) })
    w.actions.add()
    w.actions.requestMessage.value = 'привет'
    await w.actions.send()
    expect(w.ctx.alert).toHaveBeenCalledWith('Ошибка отправки заявки')
    expect([w.actions.dialogOpen.value, w.actions.requestMessage.value, w.actions.sending.value]).toEqual([true, 'привет', false])
  })

  it('a block by the other side stops add and send; send without an id stops too', async () => {
    let relationship = 'NONE'
    const w = world({ relationship: () => relationship })
    w.actions.add()
    relationship = 'BLOCKED_BY_THEM'
    await w.actions.send()
    w.actions.add()
    expect(w.ctx.alert).toHaveBeenCalledTimes(2)
    expect(w.ctx.alert).toHaveBeenCalledWith('Этот игрок ограничил заявки в друзья.')
    const noId = world({ gamerId: () => undefined })
    await noId.actions.send()
    expect(noId.ctx.alert).toHaveBeenCalledWith('Не удалось определить пользователя для отправки заявки.')
    expect(w.store.sendRequest).not.toHaveBeenCalled()
  })

  it('accept and decline use the incoming request of this player, and do nothing without one', async () => {
    const w = world({}, { incomingRequests: [{ id: 7, from_user: 41 }, { id: 8, from_user: '42' }] })
    await w.actions.accept()
    await w.actions.decline()
    expect(w.store.acceptRequest).toHaveBeenCalledWith(8)
    expect(w.store.rejectRequest).toHaveBeenCalledWith(8)
    const none = world()
    await none.actions.accept()
    expect([none.store.acceptRequest, none.ctx.alert].map(f => (f as ReturnType<typeof vi.fn>).mock.calls.length)).toEqual([0, 0])
  })

  it.each<[string, GamerFriendsStore['friends'], unknown, string | null]>([
    ['by the friendship id', [{ friend_id: 42, friendship_id: 900, id: 1 }], 900, null],
    ['by the record id without a friendship id', [{ friend_id: '42', id: 901 }], 901, null],
    ['no friendship found', [{ friend_id: 41, friendship_id: 5 }], null, 'Не удалось найти дружбу для удаления.'],
    ['no id on the record', [{ friend_id: 42 }], null, 'Не удалось определить идентификатор дружбы.'],
  ])('remove %s', async (_name, friends, sent, alert) => {
    const w = world({}, { friends })
    await w.actions.remove()
    if (sent === null) expect(w.store.removeFriend).not.toHaveBeenCalled()
    else {
      expect(w.ctx.confirm).toHaveBeenCalledWith('Удалить nick из друзей?')
      expect(w.store.removeFriend).toHaveBeenCalledWith(sent)
    }
    if (alert) expect(w.ctx.alert).toHaveBeenCalledWith(alert)
  })

  it.each<['block' | 'unblock', string, string, string]>([
    ['block', 'Заблокировать nick?', 'Ошибка блокировки', 'Не удалось определить пользователя для блокировки.'],
    ['unblock', 'Разблокировать nick?', 'Ошибка разблокировки', 'Не удалось определить пользователя для разблокировки.'],
  ])('%s: a declined confirmation sends nothing; a failure says the store\'s error or its own', async (name, question, ownText, noIdText) => {
    const storeAction = name === 'block' ? 'blockUser' : 'unblockUser'
    const declined = world({ confirm: vi.fn(() => false) })
    await declined.actions[name]()
    expect(declined.ctx.confirm).toHaveBeenCalledWith(question)
    expect(declined.store[storeAction]).not.toHaveBeenCalled()

    const failing = world({}, { [storeAction]: vi.fn().mockResolvedValueOnce({ success: false, error: 'Нельзя' }).mockResolvedValueOnce({ success: false }) })
    await failing.actions[name]()
    await failing.actions[name]()
    expect(failing.store[storeAction]).toHaveBeenCalledWith(42)
    expect((failing.ctx.alert as ReturnType<typeof vi.fn>).mock.calls).toEqual([['Нельзя'], [ownText]])

    const noId = world({ gamerId: () => undefined })
    await noId.actions[name]()
    expect(noId.ctx.alert).toHaveBeenCalledWith(noIdText)
  })

  it('complain opens support with the prefill; write hands the id to the opener', async () => {
    const w = world()
    w.actions.complain()
    expect(w.ctx.openSupport).toHaveBeenCalledWith({
      category: 'complaint', subject: 'Жалоба на пользователя: nick', message: 'Профиль: nick (ID 42)\n\nПричина жалобы:\n',
    })
    await w.actions.write()
    expect(w.ctx.openThread).toHaveBeenCalledWith(42)
  })
})
