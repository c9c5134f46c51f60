import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { signIn, stubBackend } from '#core/testing'
import { useAuthStore } from '#core/stores/auth'
import { usePaymentConfirmation } from './usePaymentConfirmation'

let backend: ReturnType<typeof stubBackend>
beforeEach(() => {
  vi.useFakeTimers()
  backend = stubBackend()
  signIn('tok', { user_id: 1, user_configs: {} })
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => { vi.useRealTimers(); vi.unstubAllGlobals(); vi.restoreAllMocks() })

const checks = () => backend.requests.filter(r => r.path === '/api/account/check-payment/')

function confirm(id: string | undefined = 'p-1') {
  const confirmation = usePaymentConfirmation(id)
  confirmation.start()
  return confirmation
}

describe('the payment confirmation', () => {
  it('checks every 20 s, five times, then waits for the button', async () => {
    backend.reply(200, { Waiting: true })
    const { view, checkPayment } = confirm()
    await vi.advanceTimersByTimeAsync(19_999)
    expect(checks()).toHaveLength(0)
    for (const n of [1, 2, 3, 4, 5]) {
      await vi.advanceTimersByTimeAsync(n === 1 ? 1 : 20_000)
      expect(checks()).toHaveLength(n)
      expect(view.value).toBe('polling')
    }
    expect(checks()[0].body).toEqual({ paymentId: 'p-1' })
    expect(checks()[0].headers.Authorization).toBe('Bearer tok')
    await vi.advanceTimersByTimeAsync(20_000)
    expect(view.value).toBe('manual')
    await vi.advanceTimersByTimeAsync(200_000)
    expect(checks()).toHaveLength(5)
    // By hand, as often as pressed; a Waiting answer keeps the button.
    await checkPayment()
    await checkPayment()
    expect([checks().length, view.value]).toEqual([7, 'manual'])
    backend.reply(200, { Success: true })
    await checkPayment()
    expect(view.value).toBe('success')
  })

  it.each([
    [{ Waiting: true, Success: true }, 'polling', 2],
    [{ Success: true }, 'success', 1],
    [{ Success: false, Error: 'Отклонён' }, 'failure', 1],
    [{}, 'failure', 1],
  ])('answer %j: %s, %i checks in 40 s', async (reply, view, count) => {
    backend.reply(200, reply)
    const confirmation = confirm()
    await vi.advanceTimersByTimeAsync(40_000)
    expect([confirmation.view.value, checks().length]).toEqual([view, count])
  })

  it.each([
    ['a server error', () => backend.reply(500, { detail: 'x' })],
    ['a lost connection', () => backend.drop()],
    ['an empty answer', () => backend.reply(200)],
  ])('%s ends in the failure view, logged, with no more checks', async (_name, arrange) => {
    arrange()
    const { view } = confirm()
    await vi.advanceTimersByTimeAsync(100_000)
    expect(view.value).toBe('failure')
    expect(checks()).toHaveLength(1)
    expect(console.error).toHaveBeenCalledWith('Ошибка при проверке платежа:', expect.any(Error))
  })

  it('a 401 ends the session as well as the wait', async () => {
    backend.reply(401, { detail: 'x' })
    const { view } = confirm()
    await vi.advanceTimersByTimeAsync(20_000)
    expect(view.value).toBe('failure')
    expect(useAuthStore().accessToken).toBeNull()
  })

  it('sends an empty object without an id', async () => {
    backend.reply(200, { Waiting: true })
    usePaymentConfirmation(undefined).start()
    await vi.advanceTimersByTimeAsync(20_000)
    expect(checks()[0].body).toEqual({})
  })

  it('a check slower than the period lets the next tick send its own; a late answer does not undo a verdict', async () => {
    const answers: Array<(r: { status: number, body: unknown }) => void> = []
    backend.respond(() => new Promise((resolve) => { answers.push(resolve) }))
    const { view } = confirm()
    await vi.advanceTimersByTimeAsync(40_000)
    expect(checks()).toHaveLength(2)
    answers[1]({ status: 200, body: { Success: true } })
    await vi.advanceTimersByTimeAsync(0)
    expect(view.value).toBe('success')
    answers[0]({ status: 200, body: { Success: false } })
    await vi.advanceTimersByTimeAsync(60_000)
    expect([view.value, checks().length]).toEqual(['success', 2])
  })
})
