import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { effectScope, nextTick } from 'vue'
import { useSupportWidget } from './useSupportWidget'
import { useSupportApi } from './useSupportApi'
import { useSupportStore } from '../stores/support'
import { useAuthStore } from '../stores/auth'
import { categoryLabel, statusTag, type SupportTicket } from '../utils/support'
import { stubBackend, type StubBackend } from '../testing'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => vi.unstubAllGlobals())

function deferred<T>() {
  let resolve!: (v: T) => void
  let reject!: (e: unknown) => void
  const promise = new Promise<T>((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}

const ticketOf = (id: number, status = 'open'): SupportTicket => ({
  id, subject: `Тема ${id}`, status, category: 'bug', messages: [{ id: id * 10, sender_type: 'user', content: `Сообщение ${id}` }],
})

function fakeApi() {
  return {
    listTickets: vi.fn(async () => ({ items: [ticketOf(1), ticketOf(2)] })),
    getTicket: vi.fn(async (id: number | string) => ticketOf(Number(id))),
    createTicket: vi.fn(async () => ticketOf(7)),
    sendMessage: vi.fn(async () => ({})),
  }
}

function setup(api = fakeApi(), signedIn = true) {
  if (signedIn) useAuthStore().setToken('tok')
  const widget = effectScope().run(() => useSupportWidget(api as unknown as ReturnType<typeof useSupportApi>))!
  return { api, widget, store: useSupportStore() }
}
// The reads and writes of a step, answered by the stub, have been applied by then.
const settle = async () => {
  for (let i = 0; i < 5; i++) await nextTick()
  await new Promise(resolve => setTimeout(resolve, 0))
}

describe('support store', () => {
  it.each([
    ['open without a prefill', (s: ReturnType<typeof useSupportStore>) => s.open(), { isOpen: true, view: 'list', selectedTicketId: null, prefill: null }],
    ['open with a prefill', (s: ReturnType<typeof useSupportStore>) => s.open({ category: 'complaint' }), { isOpen: true, view: 'create', selectedTicketId: null, prefill: { category: 'complaint' } }],
    ['close', (s: ReturnType<typeof useSupportStore>) => { s.open({ subject: 'x' }); s.showDetail(3); s.close() }, { isOpen: false, view: 'list', selectedTicketId: null, prefill: null }],
    ['showDetail then showList', (s: ReturnType<typeof useSupportStore>) => { s.open(); s.showDetail(3); s.showList() }, { isOpen: true, view: 'list', selectedTicketId: null, prefill: null }],
    ['showCreate drops the ticket', (s: ReturnType<typeof useSupportStore>) => { s.open(); s.showDetail(3); s.showCreate() }, { isOpen: true, view: 'create', selectedTicketId: null, prefill: null }],
  ])('%s', (_name, act, state) => {
    const s = useSupportStore()
    act(s)
    expect(s.$state).toEqual(state)
  })
})

describe('useSupportApi', () => {
  it.each([
    ['listTickets', () => useSupportApi().listTickets(), '/tickets/', { method: 'GET', query: { page: '1', per_page: '20' } }],
    ['getTicket', () => useSupportApi().getTicket(5), '/tickets/5/', { method: 'GET' }],
    ['createTicket', () => useSupportApi().createTicket({ category: 'bug', subject: ' S ', message: 'M' }), '/tickets/',
      { method: 'POST', body: { category: 'bug', subject: ' S ', message: 'M', project: 'nrvls-hub' } }],
    ['sendMessage', () => useSupportApi().sendMessage(5, 'hi'), '/tickets/5/messages/', { method: 'POST', body: { content: 'hi' } }],
  ])('%s', async (_name, call, path, expected) => {
    useAuthStore().setToken('tok')
    await call()
    expect(backend.requests).toHaveLength(1)
    expect(backend.last()).toMatchObject({ ...expected, path: `/api/support${path}`, headers: { 'Content-Type': 'application/json', 'Authorization': 'Bearer tok' } })
  })

  it('a visitor sends only Content-Type; a 401 is thrown with its body and keeps the session', async () => {
    await useSupportApi().listTickets()
    expect(backend.last().headers).toEqual({ 'Content-Type': 'application/json' })
    useAuthStore().setToken('tok')
    backend.replyOnce(401, { detail: 'no' })
    await expect(useSupportApi().listTickets()).rejects.toMatchObject({ status: 401, data: { detail: 'no' } })
    expect(useAuthStore().accessToken).toBe('tok')
  })

  // A 2xx took the write whatever its answer holds; only a failure throws, so
  // the widget never keeps a text that was sent.
  it.each([
    ['createTicket', () => useSupportApi().createTicket({ category: 'bug', subject: 'S', message: 'M' })],
    ['sendMessage', () => useSupportApi().sendMessage(5, 'hi')],
  ])('%s: a 2xx without JSON resolves; an error status still throws', async (_name, call) => {
    useAuthStore().setToken('tok')
    backend.replyTextOnce(201, 'Created')
    await expect(call()).resolves.toBeUndefined()
    backend.replyOnce(500, { detail: 'x' })
    await expect(call()).rejects.toMatchObject({ status: 500 })
  })

  it('a text id stays one segment', async () => {
    await useSupportApi().getTicket('../admin')
    expect(backend.last().url).toBe('https://api.test/api/support/tickets/..%2Fadmin/')
  })
})

describe('labels', () => {
  it.each([
    ['open', 'Открыт', 'info'], ['in_progress', 'В работе', 'warning'], ['resolved', 'Решён', 'success'],
    ['closed', 'Закрыт', 'secondary'], ['waiting', 'waiting', 'info'],
  ])('status %s is "%s" with %s', (code, label, severity) => {
    expect(statusTag(code)).toEqual({ label, severity })
  })
  it.each([['bug', 'Баг'], ['complaint', 'Жалоба'], ['other', 'other']])('category %s is "%s"', (code, label) => {
    expect(categoryLabel(code)).toBe(label)
  })
})

describe('the loading rule', () => {
  it.each([
    ['signed out', false, true],
    ['closed', true, false],
  ])('%s: nothing is read', async (_name, signedIn, open) => {
    const { api, store } = setup(fakeApi(), signedIn)
    if (open) store.open()
    store.showDetail(1)
    await settle()
    expect(api.listTickets).not.toHaveBeenCalled()
    expect(api.getTicket).not.toHaveBeenCalled()
  })

  it('a list reply without items is an empty list; a failed read says it failed, until a read succeeds', async () => {
    const api = fakeApi()
    api.listTickets.mockResolvedValueOnce({} as never).mockRejectedValueOnce(new Error('500'))
    const { widget, store } = setup(api)
    store.open()
    await settle()
    expect([widget.tickets.value, widget.loading.value, widget.listFailed.value]).toEqual([[], false, false])
    store.showCreate()
    store.showList()
    await settle()
    expect([widget.tickets.value, widget.loading.value, widget.listFailed.value]).toEqual([[], false, true])
    store.showCreate()
    store.showList()
    await settle()
    expect([widget.tickets.value.length, widget.listFailed.value]).toEqual([2, false])
  })

  it('a list reply of 10,000 tickets keeps the page of 20 it asked for', async () => {
    const api = fakeApi()
    api.listTickets.mockResolvedValueOnce({ items: Array.from({ length: 10_000 }, (_, i) => ticketOf(i + 1)) })
    const { widget, store } = setup(api)
    store.open()
    await settle()
    expect(api.listTickets).toHaveBeenCalledWith(1, 20)
    expect(widget.tickets.value.map(t => t.id)).toEqual(Array.from({ length: 20 }, (_, i) => i + 1))
  })

  it('a prefill fills the form with defaults; without one the form keeps what it holds', async () => {
    const { widget, store } = setup()
    store.open({ category: 'complaint' })
    await settle()
    expect({ ...widget.form }).toEqual({ category: 'complaint', subject: '', message: '' })
    widget.form.subject = 'typed'
    store.showList()
    store.showCreate()
    await settle()
    expect(widget.form.subject).toBe('typed')
  })
})

describe('ticket reads', () => {
  it.each([
    ['A late, B fails', 'fail'],
    ['A late, B read', 'read'],
  ])('%s: A is never shown under B and the spinner follows B', async (_name, bOutcome) => {
    const api = fakeApi()
    const a = deferred<SupportTicket>()
    const b = deferred<SupportTicket>()
    api.getTicket.mockImplementation(async id => (Number(id) === 1 ? a.promise : b.promise))
    const { widget, store } = setup(api)
    store.open()
    store.showDetail(1)
    await settle()
    store.showList()
    store.showDetail(2)
    await settle()
    if (bOutcome === 'fail') b.reject(new Error('500'))
    else b.resolve(ticketOf(2))
    await settle()
    a.resolve(ticketOf(1))
    await settle()
    expect(widget.loading.value).toBe(false)
    expect(widget.ticket.value?.id ?? null).toBe(bOutcome === 'fail' ? null : 2)
    expect(widget.ticketFailed.value).toBe(bOutcome === 'fail')
  })

  it('a failed read of B after A was shown drops A, and a reply then goes nowhere', async () => {
    const api = fakeApi()
    api.getTicket.mockImplementation(async (id) => {
      if (Number(id) === 2) throw new Error('500')
      return ticketOf(1)
    })
    const { widget, store } = setup(api)
    store.open()
    store.showDetail(1)
    await settle()
    expect(widget.ticket.value?.id).toBe(1)
    widget.reply.value = 'ответ'
    store.showDetail(2)
    await settle()
    expect([widget.ticket.value, widget.ticketFailed.value]).toEqual([null, true])
    await widget.submitReply()
    expect(api.sendMessage).not.toHaveBeenCalled()
  })

  it('a reply goes trimmed to the shown ticket, which is read again; spaces alone send nothing', async () => {
    const { api, widget, store } = setup()
    store.open()
    store.showDetail(1)
    await settle()
    widget.reply.value = '   '
    await widget.submitReply()
    expect(api.sendMessage).not.toHaveBeenCalled()
    widget.reply.value = '  спасибо  '
    await widget.submitReply()
    await settle()
    expect(api.sendMessage).toHaveBeenCalledWith(1, 'спасибо')
    expect(api.getTicket).toHaveBeenCalledTimes(2)
    expect(widget.reply.value).toBe('')
  })

  it('a failed reply keeps the text and frees the button', async () => {
    const api = fakeApi()
    api.sendMessage.mockRejectedValueOnce(new Error('500'))
    const { widget, store } = setup(api)
    store.open()
    store.showDetail(1)
    await settle()
    widget.reply.value = 'ответ'
    await widget.submitReply()
    expect([widget.reply.value, widget.sending.value]).toEqual(['ответ', false])
  })
})

describe('creating a ticket', () => {
  it.each([
    [{ data: { detail: 'Слишком часто' } }, 'Слишком часто'],
    [{ data: 'Bad Gateway' }, 'Не удалось отправить обращение'],
    [{}, 'Не удалось отправить обращение'],
  ])('a failure %j shows %j and keeps the form', async (failure, text) => {
    const api = fakeApi()
    api.createTicket.mockRejectedValueOnce(Object.assign(new Error('x'), failure))
    const { widget, store } = setup(api)
    store.open({ category: 'help', subject: ' S ', message: 'M' })
    await settle()
    await widget.submitTicket()
    expect([widget.formError.value, widget.sending.value, { ...widget.form }]).toEqual([text, false, { category: 'help', subject: ' S ', message: 'M' }])
  })

  it('a success sends the texts as typed, resets the form and opens the new ticket', async () => {
    const { api, widget, store } = setup()
    store.open({ category: 'complaint', subject: ' S ', message: 'M\n' })
    await settle()
    await widget.submitTicket()
    await settle()
    expect(api.createTicket).toHaveBeenCalledWith({ category: 'complaint', subject: ' S ', message: 'M\n' })
    expect({ ...widget.form }).toEqual({ category: 'bug', subject: '', message: '' })
    expect([store.view, store.selectedTicketId, store.prefill]).toEqual(['detail', 7, null])
    expect(widget.ticket.value?.id).toBe(7)
  })

  // The ticket exists: no failure text, the form emptied, and the list read
  // again shows it, since there is no id to open.
  it.each<[string, (b: StubBackend) => void]>([
    ['201 without a body', b => b.replyOnce(201)],
    ['204', b => b.replyOnce(204)],
    ['200 whose body is not JSON', b => b.replyTextOnce(200, 'Created')],
    ['201 with a body without an id', b => b.replyOnce(201, {})],
    ['201 with a body of null', b => b.replyOnce(201, null)],
  ])('a %s is a created ticket, shown in the list read again', async (_name, answer) => {
    const { widget, store } = setup(useSupportApi() as unknown as ReturnType<typeof fakeApi>)
    store.open({ category: 'help', subject: 'S', message: 'M' })
    await settle()
    answer(backend)
    backend.replyOnce(200, { items: [ticketOf(100)] })
    await widget.submitTicket()
    await settle()
    expect(widget.formError.value).toBe('')
    expect({ ...widget.form }).toEqual({ category: 'bug', subject: '', message: '' })
    expect([store.view, store.selectedTicketId, store.prefill]).toEqual(['list', null, null])
    expect(backend.requests.map(r => `${r.method} ${r.path}`)).toEqual(['POST /api/support/tickets/', 'GET /api/support/tickets/'])
    expect(widget.tickets.value.map(t => t.id)).toEqual([100])
  })

  it('a created ticket without an id while the list is already shown reads the list again', async () => {
    const api = fakeApi()
    const created = deferred<undefined>()
    api.createTicket.mockReturnValueOnce(created.promise as never)
    const { widget, store } = setup(api)
    store.open({ subject: 'S', message: 'M' })
    await settle()
    const submitted = widget.submitTicket()
    store.showList()
    await settle()
    const reads = api.listTickets.mock.calls.length
    created.resolve(undefined)
    await submitted
    await settle()
    expect(api.listTickets.mock.calls.length).toBe(reads + 1)
    expect(store.view).toBe('list')
  })
})
