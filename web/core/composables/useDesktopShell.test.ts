import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { useDesktopShell, INSTALLATION_ID_KEY, PLATFORM_LABELS, makeUuid } from './useDesktopShell'
import { DESKTOP_BRIDGE_GLOBAL } from '../utils/desktop/bridge'

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/
const win = window as unknown as Record<string, unknown>

function installBridge(answers: Record<string, unknown> = {}) {
  const invoke = vi.fn(async (cmd: string) => {
    const answer = answers[cmd]
    if (answer instanceof Error) throw answer.message
    return answer
  })
  win[DESKTOP_BRIDGE_GLOBAL] = { invoke, Channel: class {} }
  return invoke
}

beforeEach(() => {
  localStorage.clear()
})
afterEach(() => {
  delete win[DESKTOP_BRIDGE_GLOBAL]
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('installation id', () => {
  it('is made once, kept under its key and returned unchanged', () => {
    const first = useDesktopShell().getInstallationId()
    expect(first).toMatch(UUID_V4)
    expect(localStorage.getItem(INSTALLATION_ID_KEY)).toBe(first)
    expect(useDesktopShell().getInstallationId()).toBe(first)
  })

  it.each([
    ['a stored id', 'kept-id', 'kept-id'],
    ['an empty stored value', '', null],
  ])('%s', (_name, stored, expected) => {
    localStorage.setItem(INSTALLATION_ID_KEY, stored)
    const id = useDesktopShell().getInstallationId()
    if (expected) expect(id).toBe(expected)
    else expect(id).toMatch(UUID_V4)
  })

  it.each(['getItem', 'setItem'] as const)('a storage that throws on %s still yields an id, a new one each time', (method) => {
    const refusing = { getItem: () => null, setItem: () => {}, [method]: () => { throw new Error('denied') } }
    vi.spyOn(window, 'localStorage', 'get').mockReturnValue(refusing as unknown as Storage)
    const shell = useDesktopShell()
    const [a, b] = [shell.getInstallationId(), shell.getInstallationId()]
    expect(a).toMatch(UUID_V4)
    expect(b).toMatch(UUID_V4)
    expect(a).not.toBe(b)
  })

  it('has the v4 form without the browser UUID function', () => {
    vi.stubGlobal('crypto', { getRandomValues: (b: Uint8Array) => { for (let i = 0; i < b.length; i++) b[i] = 255; return b } })
    expect(makeUuid()).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff')
    vi.stubGlobal('crypto', { getRandomValues: (b: Uint8Array) => b.fill(0) })
    expect(makeUuid()).toBe('00000000-0000-4000-8000-000000000000')
    vi.stubGlobal('crypto', {})
    for (let i = 0; i < 50; i++) expect(makeUuid()).toMatch(UUID_V4)
  })
})

describe('platform label', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36', PLATFORM_LABELS.windows],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) Linux-ish', PLATFORM_LABELS.macos],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', PLATFORM_LABELS.linux],
    ['Mozilla/5.0 (Windows; Mac; Linux)', PLATFORM_LABELS.windows],
    ['Mozilla/5.0 (FreeBSD)', PLATFORM_LABELS.generic],
    ['', PLATFORM_LABELS.generic],
  ])('%s → %s', (agent, label) => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(agent)
    expect(useDesktopShell().platformLabel()).toBe(label)
  })
})

describe('showNotification', () => {
  it('outside the shell shows nothing and reports false', async () => {
    const ctor = vi.fn()
    vi.stubGlobal('Notification', ctor)
    expect(useDesktopShell().isDesktopShell).toBe(false)
    expect(await useDesktopShell().showNotification({ title: 'x' })).toBe(false)
    expect(ctor).not.toHaveBeenCalled()
  })

  it.each([
    [{ title: 'Друг', body: 'Привет' }, ['Друг', { body: 'Привет' }]],
    [{}, ['Норвалис', { body: '' }]],
    [{ title: '', body: undefined, icon: '/i.png' }, ['Норвалис', { body: '', icon: '/i.png' }]],
  ])('sends at once, without asking for permission: %o', async (options, expected) => {
    const invoke = installBridge()
    const ctor = vi.fn()
    vi.stubGlobal('Notification', ctor)
    expect(await useDesktopShell().showNotification(options)).toBe(true)
    expect(ctor.mock.calls).toEqual([expected])
    expect(invoke).not.toHaveBeenCalled()
  })

  it.each([
    ['already granted', { 'plugin:notification|is_permission_granted': true }, true, 2],
    ['granted on request', { 'plugin:notification|is_permission_granted': false, 'plugin:notification|request_permission': 'granted' }, true, 2],
    ['refused', { 'plugin:notification|is_permission_granted': null, 'plugin:notification|request_permission': 'denied' }, false, 1],
    ['both questions fail', { 'plugin:notification|is_permission_granted': new Error('x'), 'plugin:notification|request_permission': new Error('y') }, false, 1],
  ])('when the send throws, asks for permission: %s', async (_name, answers, result, sends) => {
    installBridge(answers)
    const ctor = vi.fn().mockImplementationOnce(() => { throw new TypeError('no') })
    vi.stubGlobal('Notification', ctor)
    expect(await useDesktopShell().showNotification({ title: 't' })).toBe(result)
    expect(ctor).toHaveBeenCalledTimes(sends)
  })

  it('a second failing send is logged under the bridge tag and reports false', async () => {
    installBridge({ 'plugin:notification|is_permission_granted': true })
    vi.stubGlobal('Notification', vi.fn(() => { throw new TypeError('broken') }))
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(await useDesktopShell().showNotification({ title: 't' })).toBe(false)
    expect(error.mock.calls[0][0]).toBe('[desktop-shell] notification failed:')
  })
})
