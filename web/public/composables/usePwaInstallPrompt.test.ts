import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { mount } from '@vue/test-utils'
import { usePwaInstallPrompt, type InstallOutcome } from './usePwaInstallPrompt'

function offer(outcome: InstallOutcome) {
  const event = new Event('beforeinstallprompt', { cancelable: true }) as Event & { prompt: () => Promise<void>, userChoice: Promise<{ outcome: InstallOutcome }> }
  event.prompt = vi.fn(async () => {})
  event.userChoice = Promise.resolve({ outcome })
  return event
}

function host() {
  let api!: ReturnType<typeof usePwaInstallPrompt>
  const wrapper = mount(defineComponent({ setup() { api = usePwaInstallPrompt(); return () => h('div') } }))
  return { api, wrapper }
}

const standalone = (matches: boolean) =>
  vi.spyOn(window, 'matchMedia').mockImplementation(query => ({ matches: matches && query === '(display-mode: standalone)' }) as MediaQueryList)

afterEach(() => { vi.restoreAllMocks() })

describe('install offer', () => {
  it.each([['accepted', true], ['dismissed', false]] as const)('%s: the offer is used up, installed %s', async (outcome, installed) => {
    standalone(false)
    const { api, wrapper } = host()
    const event = offer(outcome)
    window.dispatchEvent(event)
    expect(event.defaultPrevented).toBe(true)
    expect(api.canInstall.value).toBe(true)
    expect(await api.prompt()).toBe(outcome)
    expect(event.prompt).toHaveBeenCalledOnce()
    expect(api.canInstall.value).toBe(false)
    expect(api.isInstalled.value).toBe(installed)
    expect(await api.prompt()).toBeNull()
    wrapper.unmount()
  })

  it('one dialog per offer: a second press while it is open waits for the same choice; a failed dialog keeps the offer', async () => {
    standalone(false)
    const { api, wrapper } = host()
    const event = offer('dismissed')
    let choose!: (outcome: InstallOutcome) => void
    event.userChoice = new Promise((resolve) => { choose = outcome => resolve({ outcome }) })
    window.dispatchEvent(event)
    const first = api.prompt()
    const second = api.prompt()
    choose('accepted')
    expect(await Promise.all([first, second])).toEqual(['accepted', 'accepted'])
    expect(event.prompt).toHaveBeenCalledOnce()

    const failing = offer('dismissed')
    failing.prompt = vi.fn().mockRejectedValueOnce(new Error('no dialog')).mockResolvedValue(undefined)
    window.dispatchEvent(failing)
    await expect(api.prompt()).rejects.toThrow('no dialog')
    expect(api.canInstall.value).toBe(true)
    expect(await api.prompt()).toBe('dismissed')
    expect(failing.prompt).toHaveBeenCalledTimes(2)
    wrapper.unmount()
  })

  it('hears only offers fired while mounted', async () => {
    standalone(false)
    window.dispatchEvent(offer('accepted'))
    const { api, wrapper } = host()
    expect(api.canInstall.value).toBe(false)
    wrapper.unmount()
    window.dispatchEvent(offer('accepted'))
    expect(api.canInstall.value).toBe(false)
  })

  it('a later offer replaces the held one; appinstalled drops it', async () => {
    standalone(false)
    const { api, wrapper } = host()
    const first = offer('dismissed')
    const second = offer('accepted')
    window.dispatchEvent(first)
    window.dispatchEvent(second)
    expect(await api.prompt()).toBe('accepted')
    expect(first.prompt).not.toHaveBeenCalled()
    window.dispatchEvent(offer('accepted'))
    window.dispatchEvent(new Event('appinstalled'))
    expect([api.canInstall.value, api.isInstalled.value]).toEqual([false, true])
    wrapper.unmount()
  })

  it.each([
    ['the display-mode query', true, undefined, true],
    ['the navigator flag', false, true, true],
    ['a truthy flag that is not true', false, 'yes', false],
  ])('standalone by %s', (_, query, flag, expected) => {
    standalone(query)
    Object.defineProperty(window.navigator, 'standalone', { value: flag, configurable: true })
    const { api, wrapper } = host()
    expect(api.isStandalone.value).toBe(expected)
    wrapper.unmount()
    Object.defineProperty(window.navigator, 'standalone', { value: undefined, configurable: true })
  })
})
