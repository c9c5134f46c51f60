import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { chatRequest, chatUpload } from './chatRequest'
import * as socialGraph from './socialGraph'
import * as chatApi from './chat'
import { signIn, stubBackend, type StubBackend } from '#core/testing'
import { useAuthStore } from '#core/stores/auth'

const API = 'https://api.test'
let backend: StubBackend
let fetchMock: StubBackend['fetch']
let assignMock: ReturnType<typeof vi.fn>

function reply(status: number, body?: unknown) {
  const text = body === undefined ? null : JSON.stringify(body)
  return new Response(text, { status, headers: text ? { 'Content-Type': 'application/json' } : {} })
}

function lastCall() {
  const [url, init] = fetchMock.mock.calls.at(-1)!
  return { url: String(url), init: init as RequestInit, headers: (init as RequestInit).headers as Record<string, string> }
}

beforeEach(() => {
  backend = stubBackend({ apiBase: API })
  signIn('tok-1')
  fetchMock = backend.fetch
  fetchMock.mockImplementation(async () => reply(200, { ok: 1 }))
  assignMock = vi.fn()
  vi.spyOn(window.location, 'assign').mockImplementation(assignMock)
  vi.spyOn(console, 'warn').mockImplementation(() => {})
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('chatRequest', () => {
  it.each([
    ['GET', { a: 1 }, undefined],
    ['POST', undefined, undefined],
    ['PATCH', undefined, undefined],
    ['DELETE', undefined, undefined],
    ['POST', { a: 1 }, '{"a":1}'],
  ] as const)('%s with body %j sends %s and declares JSON', async (method, body, sent) => {
    await chatRequest('x/', method, body)
    const { url, init, headers } = lastCall()
    expect(url).toBe(`${API}/api/chat/x/`)
    expect(init.method).toBe(method)
    expect(init.body).toBe(sent)
    expect(headers['Content-Type']).toBe('application/json')
  })

  it.each([
    ['tok-1', 'Bearer tok-1'],
    [null, undefined],
    ['', undefined],
  ])('token %j gives Authorization %j, read at each call', async (held, header) => {
    useAuthStore().setToken(held)
    await chatRequest('x/')
    expect(lastCall().headers.Authorization).toBe(header)
  })

  it('goes to the page origin when no API origin is configured', async () => {
    stubBackend({ apiBase: '', keepPinia: true }).fetch.mockImplementation(async () => reply(200, {}))
    fetchMock = vi.mocked(globalThis.fetch) as StubBackend['fetch']
    await chatRequest('threads/')
    expect(lastCall().url).toBe('/api/chat/threads/')
  })

  it.each([
    [200, { id: 1 }, true],
    [201, [1, 2], true],
    [400, { error: 'bad' }, false],
    [401, { detail: 'no' }, false],
  ])('status %i passes the parsed body on with ok %s', async (status, body, ok) => {
    fetchMock.mockResolvedValueOnce(reply(status, body))
    expect(await chatRequest('x/')).toEqual({ data: body, status, ok })
    expect(assignMock).not.toHaveBeenCalled()
  })

  it('403 warns once, loads the sign-in page and reports a failure of its own, not the body', async () => {
    fetchMock.mockResolvedValueOnce(reply(403, { error: 'from service' }))
    const result = await chatRequest('friends/requests/')
    expect(result).toEqual({ data: { error: 'Требуется авторизация' }, status: 403, ok: false })
    expect(console.warn).toHaveBeenCalledTimes(1)
    expect(console.warn).toHaveBeenCalledWith('Не авторизован, редирект на /account/auth')
    expect(assignMock).toHaveBeenCalledWith('/account/auth')
  })

  it.each([
    [204, reply(204)],
    [200, new Response('', { status: 200 })],
  ])('an empty %i is a success with null data', async (status, response) => {
    fetchMock.mockResolvedValueOnce(response)
    expect(await chatRequest('friends/accept/3/', 'PATCH')).toEqual({ data: null, status, ok: true })
    expect(console.error).not.toHaveBeenCalled()
  })

  it.each([
    ['with a body', reply(403, { error: 'Закрыто' }), { error: 'Закрыто' }],
    ['without a body', reply(403), {}],
    ['with a body that is not JSON', new Response('<html>', { status: 403 }), {}],
  ])('a 403 asked back %s comes back parsed, without a warning or a page move', async (_name, response, data) => {
    fetchMock.mockResolvedValueOnce(response)
    const result = await chatApi.createThread({ thread_type: 'DIRECT', participant_ids: [42] }, { returnForbidden: true })
    expect(result).toEqual({ data, status: 403, ok: false })
    expect(console.warn).not.toHaveBeenCalled()
    expect(assignMock).not.toHaveBeenCalled()
  })

  it.each([
    ['an empty 400', () => reply(400), false],
    ['a body that is not JSON', () => new Response('<html>', { status: 200 }), false],
    ['a network failure', () => { throw new TypeError('Failed to fetch') }, true],
  ])('%s gives status 500 without a text for a person, logs the failure and never throws', async (_name, make, network) => {
    fetchMock.mockImplementationOnce(async () => make())
    const result = await chatRequest('x/')
    // The service said nothing: no request line and no browser fault for the page to show.
    expect(result).toEqual({ data: {}, status: 500, ok: false })
    expect(console.error).toHaveBeenCalledWith('Chat API error:', network ? expect.any(TypeError) : expect.stringContaining('/api/chat/x/'))
  })
})

describe('chatUpload', () => {
  const file = new Blob(['gif89a'], { type: 'image/gif' })

  it('posts a form with the file first and only the present extra fields, without Content-Type', async () => {
    await chatUpload('messages/upload-gif/', 'gif', file, { thread_id: 7, skipped: null, gone: undefined, caption: 'x' })
    const { url, init, headers } = lastCall()
    expect(url).toBe(`${API}/api/chat/messages/upload-gif/`)
    expect(init.method).toBe('POST')
    expect(headers).toEqual({ Authorization: 'Bearer tok-1' })
    const form = init.body as FormData
    expect([...form.keys()]).toEqual(['gif', 'thread_id', 'caption'])
    expect(form.get('thread_id')).toBe('7')
  })

  it('403 is an ordinary failure: the body comes back and the page stays', async () => {
    fetchMock.mockResolvedValueOnce(reply(403, { error: 'too big' }))
    expect(await chatUpload('messages/upload-image/', 'image', file)).toEqual({ data: { error: 'too big' }, status: 403, ok: false })
    expect(assignMock).not.toHaveBeenCalled()
  })

  it('a network failure gives status 500 and logs the upload error', async () => {
    fetchMock.mockRejectedValueOnce(new TypeError('offline'))
    expect(await chatUpload('messages/upload-image/', 'image', file)).toEqual({ data: {}, status: 500, ok: false })
    expect(console.error).toHaveBeenCalledWith('Upload error:', expect.any(TypeError))
  })
})

describe('endpoint operations', () => {
  it.each([
    ['getFriends', () => socialGraph.getFriends(), 'GET', 'friends/', undefined],
    ['getFriendRequests', () => socialGraph.getFriendRequests(), 'GET', 'friends/requests/', undefined],
    ['sendFriendRequest', () => socialGraph.sendFriendRequest(42), 'POST', 'friends/send/', { to_user_id: 42, message: '' }],
    ['sendFriendRequest with a message', () => socialGraph.sendFriendRequest('42', 'hi'), 'POST', 'friends/send/', { to_user_id: '42', message: 'hi' }],
    ['acceptFriendRequest', () => socialGraph.acceptFriendRequest(3), 'PATCH', 'friends/accept/3/', undefined],
    ['rejectFriendRequest', () => socialGraph.rejectFriendRequest(3), 'PATCH', 'friends/reject/3/', undefined],
    ['removeFriendship', () => socialGraph.removeFriendship(8), 'DELETE', 'friends/remove/8/', undefined],
    ['blockUserById', () => socialGraph.blockUserById(9), 'POST', 'friends/block/9/', undefined],
    ['unblockUserById', () => socialGraph.unblockUserById(9), 'DELETE', 'friends/unblock/9/', undefined],
    ['getBlockedUsers', () => socialGraph.getBlockedUsers(), 'GET', 'friends/blocked/', undefined],
    ['getThreads', () => chatApi.getThreads(), 'GET', 'threads/', undefined],
    ['getThread', () => chatApi.getThread(5), 'GET', 'threads/5/', undefined],
    ['createThread', () => chatApi.createThread({ thread_type: 'DIRECT', participant_ids: [2] }), 'POST', 'threads/create/', { thread_type: 'DIRECT', participant_ids: [2] }],
    ['getThreadMessages with defaults', () => chatApi.getThreadMessages(7), 'GET', 'threads/7/messages/?limit=50&offset=0', undefined],
    ['getThreadMessages paged', () => chatApi.getThreadMessages(7, 20, 40), 'GET', 'threads/7/messages/?limit=20&offset=40', undefined],
    ['sendThreadMessage', () => chatApi.sendThreadMessage({ thread_id: 7, content: 'hey', attachments: [] }), 'POST', 'messages/send/', { thread_id: 7, content: 'hey', attachments: [] }],
    ['markMessageRead', () => chatApi.markMessageRead(11), 'POST', 'messages/11/mark-read/', undefined],
  ])('%s', async (_name, call, method, path, body) => {
    await call()
    const { url, init } = lastCall()
    expect(init.method).toBe(method)
    expect(url).toBe(`${API}/api/chat/${path}`)
    expect(init.body === undefined ? undefined : JSON.parse(init.body as string)).toEqual(body)
  })

  it.each([
    ['uploadMessageImage', chatApi.uploadMessageImage, 'messages/upload-image/', 'image'],
    ['uploadMessageGif', chatApi.uploadMessageGif, 'messages/upload-gif/', 'gif'],
  ])('%s sends the file under its field with the thread id', async (_name, upload, path, field) => {
    const file = new Blob(['x'])
    await upload(file, 12)
    const { url, init } = lastCall()
    expect(url).toBe(`${API}/api/chat/${path}`)
    const form = init.body as FormData
    expect([...form.keys()]).toEqual([field, 'thread_id'])
    expect(form.get('thread_id')).toBe('12')
  })

  it('a text id cannot reach another endpoint', async () => {
    await chatApi.getThread('../../account/user')
    expect(lastCall().url).toBe(`${API}/api/chat/threads/..%2F..%2Faccount%2Fuser/`)
  })
})
