import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import { defineComponent, h } from 'vue'
import { getActivePinia } from 'pinia'
import { signIn, stubBackend, type StubBackend, type StubReply } from '../testing'
import { endSession } from '../utils/session'
import { useLeftBarCounts } from './useLeftBarCounts'

let backend: StubBackend
beforeEach(() => {
  backend = stubBackend()
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
})
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

// The left bar's counts as a component of its own would hold them.
function leftBar() {
  let counts!: ReturnType<typeof useLeftBarCounts>
  const Bar = defineComponent({ setup: () => { counts = useLeftBarCounts(); return () => h('nav') } })
  const wrapper = mount(Bar, { global: { plugins: [getActivePinia()!] } })
  return { counts: () => counts.value, wrapper }
}

describe('the left bar\'s unread count', () => {
  it('a count asked before the session ended never shows once it has: a visitor sees no badge', async () => {
    const waiting: Array<(reply: StubReply) => void> = []
    backend.respond(() => new Promise(resolve => waiting.push(resolve)))
    signIn('tok')
    const bar = leftBar()
    await vi.waitFor(() => expect(waiting).toHaveLength(1))
    endSession()
    waiting[0]({ status: 200, body: { count: 7 } })
    await new Promise(resolve => setTimeout(resolve, 0))
    expect(bar.counts().unreadNotifications).toBe(0)
    // Nor does the poll ask again for a visitor.
    vi.advanceTimersByTime(60_000)
    expect(backend.requests).toHaveLength(1)
    bar.wrapper.unmount()
  })

  it('while signed in, the count the backend gives is shown', async () => {
    backend.reply(200, { count: 4 })
    signIn('tok')
    const bar = leftBar()
    await vi.waitFor(() => expect(bar.counts().unreadNotifications).toBe(4))
    bar.wrapper.unmount()
  })
})
