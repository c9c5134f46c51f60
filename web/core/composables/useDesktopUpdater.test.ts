import { describe, it, expect, afterEach, vi } from 'vitest'
import { useDesktopUpdater } from './useDesktopUpdater'
import { DESKTOP_BRIDGE_GLOBAL } from '../utils/desktop/bridge'

const win = window as unknown as Record<string, unknown>
const update = { rid: 7, currentVersion: '1.0.0', version: '9.9.9', date: null, body: 'Исправления', rawJson: {} }

// A bridge whose install call sends the given events on its channel and then
// answers as `install` says; it records every command and the progress seen.
function installBridge({ checks = [update, update] as unknown[], events = [] as unknown[], install = 'resolve' as 'resolve' | 'reject', seen = [] as number[], progress = (): number => 0 } = {}) {
  const calls: { cmd: string, args: Record<string, unknown> }[] = []
  class Channel { onmessage: (m: unknown) => void; constructor(f: (m: unknown) => void) { this.onmessage = f } }
  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
    calls.push({ cmd, args })
    if (cmd === 'plugin:updater|check') {
      const answer = checks.shift()
      if (answer instanceof Error) throw answer.message
      return answer
    }
    if (cmd === 'plugin:updater|download_and_install') {
      for (const event of events) {
        (args.onEvent as Channel).onmessage(event)
        seen.push(progress())
      }
      if (install === 'reject') throw 'The signature verification failed'
      return null
    }
    return null
  })
  win[DESKTOP_BRIDGE_GLOBAL] = { invoke, Channel }
  return calls
}

afterEach(() => {
  delete win[DESKTOP_BRIDGE_GLOBAL]
  vi.restoreAllMocks()
})

describe('checkForUpdates', () => {
  it.each([
    ['an update with notes', update, [true, '9.9.9', 'Исправления']],
    ['an update without notes', { ...update, body: null }, [true, '9.9.9', '']],
    ['no newer version', null, [false, '', '']],
  ])('%s', async (_name, answer, expected) => {
    installBridge({ checks: [answer] })
    const u = useDesktopUpdater()
    await u.checkForUpdates()
    expect([u.updateAvailable.value, u.updateVersion.value, u.updateNotes.value]).toEqual(expected)
  })

  it('a failed check warns and shows nothing', async () => {
    installBridge({ checks: [new Error('Could not fetch a valid release JSON from the remote')] })
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const u = useDesktopUpdater()
    await u.checkForUpdates()
    expect(u.updateAvailable.value).toBe(false)
    expect(warn).toHaveBeenCalledWith('[updater] Check failed:', 'Could not fetch a valid release JSON from the remote')
  })

  it('in a plain browser touches nothing', async () => {
    const u = useDesktopUpdater()
    await u.checkForUpdates()
    await u.installUpdate()
    expect([u.updateAvailable.value, u.isDownloading.value]).toEqual([false, false])
  })
})

describe('installUpdate', () => {
  const started = (contentLength?: number) => ({ event: 'Started', data: contentLength === undefined ? {} : { contentLength } })
  const chunk = (chunkLength: number) => ({ event: 'Progress', data: { chunkLength } })
  const finished = { event: 'Finished' }

  it.each([
    ['a known size', [started(200), chunk(50), chunk(51), chunk(99), finished], [0, 25, 51, 100, 100]],
    ['halves round upward', [started(8), chunk(1), finished], [0, 13, 100]],
    ['an unknown size', [started(), chunk(50), chunk(50), finished], [0, 0, 0, 100]],
    ['a null size', [{ event: 'Started', data: { contentLength: null } }, chunk(10), finished], [0, 0, 100]],
  ])('progress with %s', async (_name, events, expected) => {
    const seen: number[] = []
    const u = useDesktopUpdater()
    const calls = installBridge({ events, seen, progress: () => u.downloadProgress.value })
    await u.installUpdate()
    expect(seen).toEqual(expected)
    expect(calls.map(c => c.cmd)).toEqual(['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart'])
    expect(calls[1].args.rid).toBe(7)
    expect(u.isDownloading.value).toBe(false)
  })

  it('is downloading while the install runs', async () => {
    const u = useDesktopUpdater()
    const states: boolean[] = []
    installBridge({ events: [started(10)], seen: [], progress: () => { states.push(u.isDownloading.value); return 0 } })
    await u.installUpdate()
    expect(states).toEqual([true])
  })

  it.each([
    ['the second check finds no update', { checks: [null] }, ['plugin:updater|check'], null],
    ['the second check fails', { checks: [new Error('offline')] }, ['plugin:updater|check'], 'offline'],
    ['the install fails', { install: 'reject' as const }, ['plugin:updater|check', 'plugin:updater|download_and_install'], 'The signature verification failed'],
  ])('%s: no restart, the offer stays usable', async (_name, options, commands, logged) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const calls = installBridge(options)
    const u = useDesktopUpdater()
    u.updateAvailable.value = true
    u.downloadProgress.value = 40
    await u.installUpdate()
    expect(calls.map(c => c.cmd)).toEqual(commands)
    expect([u.updateAvailable.value, u.isDownloading.value, u.downloadProgress.value]).toEqual([true, false, 40])
    if (logged) expect(error).toHaveBeenCalledWith('[updater] Install failed:', logged)
    else expect(error).not.toHaveBeenCalled()
  })

  it('dismissUpdate hides the offer without remembering it', async () => {
    installBridge({ checks: [update, update] })
    const first = useDesktopUpdater()
    await first.checkForUpdates()
    first.dismissUpdate()
    expect(first.updateAvailable.value).toBe(false)
    const again = useDesktopUpdater()
    await again.checkForUpdates()
    expect(again.updateAvailable.value).toBe(true)
  })
})
