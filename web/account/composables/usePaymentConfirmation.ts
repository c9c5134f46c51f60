// The confirmation page's wait for the backend's verdict: a check every 20 s,
// five at most, then a button for further checks by hand. The interval is the
// window's and outlives the page; it stops only on a verdict or after the
// fifth check, so the checks already planned still go out after a move.
import { ref } from 'vue'
import { getPaymentState } from '../api/payment'
import { paymentOutcome } from '../utils/payment'

export type ConfirmationView = 'polling' | 'manual' | 'success' | 'failure'

export const CHECK_PERIOD_MS = 20_000
export const AUTOMATIC_CHECKS = 5

export interface IntervalTimers {
  setInterval: (run: () => void, ms: number) => number
  clearInterval: (id: number) => void
}

const windowTimers: IntervalTimers = {
  setInterval: (run, ms) => window.setInterval(run, ms),
  clearInterval: id => window.clearInterval(id),
}

export function usePaymentConfirmation(paymentId: string | undefined, timers: IntervalTimers = windowTimers) {
  const view = ref<ConfirmationView>('polling')
  let timer: number | undefined
  let checks = 0

  function stop() {
    if (timer !== undefined) timers.clearInterval(timer)
    timer = undefined
  }

  // A verdict is final: a slower check that answers after it changes nothing.
  function settle(outcome: 'success' | 'failure') {
    stop()
    if (view.value === 'polling' || view.value === 'manual') view.value = outcome
  }

  async function checkPayment(): Promise<void> {
    try {
      const reply = await getPaymentState(paymentId)
      if (!reply.ok) throw new Error(reply.message)
      if (reply.data === null || typeof reply.data !== 'object') throw new Error('ответ без состояния платежа')
      const outcome = paymentOutcome(reply.data)
      if (outcome !== 'waiting') settle(outcome)
    } catch (error) {
      console.error('Ошибка при проверке платежа:', error)
      settle('failure')
    }
  }

  // The count rises when a check has answered, so a check slower than the
  // period lets the next tick send one more of its own.
  async function tick() {
    if (checks < AUTOMATIC_CHECKS) {
      await checkPayment()
      checks += 1
    } else {
      stop()
      if (view.value === 'polling') view.value = 'manual'
    }
  }

  function start() {
    stop()
    timer = timers.setInterval(() => { void tick() }, CHECK_PERIOD_MS)
  }

  return { view, start, checkPayment }
}
