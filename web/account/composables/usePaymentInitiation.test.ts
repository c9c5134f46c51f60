import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { signIn, stubBackend } from '#core/testing'
import { useAuthStore } from '#core/stores/auth'
import { useUserStore } from '#core/stores/user'
import { unopenedPage } from '../utils/payment'
import { usePaymentInitiation } from './usePaymentInitiation'

let backend: ReturnType<typeof stubBackend>
let navigation: { openWindow: ReturnType<typeof vi.fn>, loadPage: ReturnType<typeof vi.fn> }
beforeEach(() => {
  backend = stubBackend()
  navigation = { openWindow: vi.fn(), loadPage: vi.fn() }
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => { vi.unstubAllGlobals(); vi.restoreAllMocks() })

const FAILED = 'Не удалось инициировать платёж. Попробуй позже.'

describe('initiatePayment', () => {
  it('sends a visitor to sign in, back to the plans, and asks nothing', async () => {
    const { initiatePayment, error } = usePaymentInitiation(navigation)
    await initiatePayment(1997, 2)
    expect(navigation.loadPage).toHaveBeenCalledWith('/account/auth?returnUrl=%2Fsubscription')
    expect(backend.requests).toHaveLength(0)
    expect(error.value).toBe('')
  })

  it('waits for the account record, then goes ahead on a later press', async () => {
    signIn('tok', { user_configs: {} })
    const { initiatePayment, error, busy } = usePaymentInitiation(navigation)
    await initiatePayment(197, 1)
    expect([error.value, busy.value, backend.requests.length]).toEqual(['Профиль ещё загружается, подожди секунду…', false, 0])

    useUserStore().setUser({ user_id: 15, user_configs: {} })
    backend.reply(200, { Success: true, PaymentURL: 'https://pay.example/p/1', PaymentId: 'p 1/2' })
    await initiatePayment(197, 1)
    expect(error.value).toBe('')
    const request = backend.last()
    expect([request.method, request.url, request.body]).toEqual(['POST', 'https://api.test/api/account/initiate-payment/', { user_id: 15, amount: 197, subscription_id: 1 }])
    expect(request.headers.Authorization).toBe('Bearer tok')
    expect(request.headers['Content-Type']).toBe('application/json')
    expect(navigation.openWindow).toHaveBeenCalledWith('https://pay.example/p/1')
    expect(navigation.loadPage).toHaveBeenCalledWith('/subscription/confirmation?paymentId=p%201%2F2')
    // the provider's window first, then the move
    expect(navigation.openWindow.mock.invocationCallOrder[0]).toBeLessThan(navigation.loadPage.mock.invocationCallOrder[0])
  })

  it('is busy only while the backend answers', async () => {
    signIn('tok', { user_id: 15, user_configs: {} })
    let answer!: (reply: { status: number, body: unknown }) => void
    backend.respond(() => new Promise((resolve) => { answer = resolve }))
    const { initiatePayment, busy } = usePaymentInitiation(navigation)
    const running = initiatePayment(2997, 6)
    expect(busy.value).toBe(true)
    await vi.waitFor(() => expect(answer).toBeTypeOf('function'))
    answer({ status: 500, body: {} })
    await running
    expect(busy.value).toBe(false)
  })

  it.each([
    ['a server error', () => backend.replyOnce(500, { detail: 'x' })],
    ['a refused session', () => backend.replyOnce(401, { detail: 'x' })],
    ['a lost connection', () => backend.drop()],
    ['Success without a page', () => backend.replyOnce(200, { Success: true, PaymentURL: '', PaymentId: 'p' })],
    ['no Success', () => backend.replyOnce(200, { PaymentURL: 'https://pay.example/p', PaymentId: 'p' })],
    ['a script for a page', () => backend.replyOnce(200, { Success: true, PaymentURL: 'javascript:alert(1)', PaymentId: 'p' })],
  ])('%s: the one failure text, no move, the session kept', async (_name, arrange) => {
    signIn('tok', { user_id: 15, user_configs: {} })
    arrange()
    const { initiatePayment, error, busy } = usePaymentInitiation(navigation)
    await initiatePayment(497, 4)
    expect([error.value, busy.value]).toEqual([FAILED, false])
    expect(navigation.openWindow).not.toHaveBeenCalled()
    expect(navigation.loadPage).not.toHaveBeenCalled()
    expect(useAuthStore().accessToken).toBe('tok')
    expect(useUserStore().user).toMatchObject({ user_id: 15 })
  })

  it.each([
    ['opened', true, null],
    ['not got by the browser', false, 'https://xn--80aa5alfu.xn--p1ai/p/7'],
  ])('a provider\'s page %s: the move goes ahead, and only an unopened page is kept for the confirmation page', async (_name, opened, kept) => {
    sessionStorage.clear()
    signIn('tok', { user_id: 15, user_configs: {} })
    backend.reply(200, { Success: true, PaymentURL: 'https://оплата.рф/p/7', PaymentId: 7 })
    navigation.openWindow.mockResolvedValue(opened)
    const { initiatePayment, error, busy } = usePaymentInitiation(navigation)
    await initiatePayment(197, 1)
    expect([error.value, busy.value]).toEqual(['', false])
    // The address as parsed, the form the shell admits.
    expect(navigation.openWindow).toHaveBeenCalledWith('https://xn--80aa5alfu.xn--p1ai/p/7')
    expect(navigation.loadPage).toHaveBeenCalledWith('/subscription/confirmation?paymentId=7')
    expect(unopenedPage('7')).toBe(kept)
    expect(unopenedPage('8')).toBeNull()
    expect(unopenedPage(undefined)).toBeNull()
  })

  it('clears the last error at the next press', async () => {
    signIn('tok', { user_id: 15, user_configs: {} })
    backend.replyOnce(500)
    const { initiatePayment, error } = usePaymentInitiation(navigation)
    await initiatePayment(47, 3)
    expect(error.value).toBe(FAILED)
    useAuthStore().logout()
    await initiatePayment(47, 3)
    expect(error.value).toBe('')
  })
})
