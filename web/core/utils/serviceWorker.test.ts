import { describe, it, expect, vi, afterEach } from 'vitest'
import { registerServiceWorker } from './serviceWorker'

function fakeNavigator({ controller = {} as object | null, fail = false } = {}) {
  const installing = Object.assign(new EventTarget(), { state: 'installing' })
  const registration = Object.assign(new EventTarget(), { scope: 'http://x/', installing })
  const nav = {
    serviceWorker: {
      controller,
      register: vi.fn(() => (fail ? Promise.reject(new Error('not a script')) : Promise.resolve(registration))),
    },
  } as unknown as Navigator
  const reportInstalled = () => {
    registration.dispatchEvent(new Event('updatefound'))
    installing.state = 'installed'
    installing.dispatchEvent(new Event('statechange'))
  }
  return { nav, reportInstalled }
}

afterEach(() => vi.restoreAllMocks())

describe('registerServiceWorker', () => {
  it.each([
    [true, {}, 1],
    [false, {}, 0],
    [true, null, 0],
  ])('asks to reload when new content is installed (OK: %s, controller: %j)', async (ok, controller, reloads) => {
    vi.spyOn(console, 'log').mockImplementation(() => {})
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(ok)
    const reload = vi.fn()
    vi.spyOn(window, 'location', 'get').mockReturnValue({ reload } as unknown as Location)
    const { nav, reportInstalled } = fakeNavigator({ controller })
    await registerServiceWorker(nav)
    expect(nav.serviceWorker.register).toHaveBeenCalledWith('/sw.js')
    reportInstalled()
    expect(confirm).toHaveBeenCalledTimes(controller ? 1 : 0)
    if (controller) expect(confirm).toHaveBeenCalledWith('Найдена новая версия. Обновить?')
    expect(reload).toHaveBeenCalledTimes(reloads)
  })

  it('logs a failed registration and does nothing else', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const { nav } = fakeNavigator({ fail: true })
    await expect(registerServiceWorker(nav)).resolves.toBeUndefined()
    expect(error).toHaveBeenCalledWith('Error during service worker registration:', expect.any(Error))
  })

  it('does nothing where the browser has no service workers', async () => {
    await expect(registerServiceWorker({} as Navigator)).resolves.toBeUndefined()
  })
})
