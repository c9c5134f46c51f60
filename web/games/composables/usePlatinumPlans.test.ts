import { describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { SAVE_FAILED_TEXT, usePlatinumPlans } from './usePlatinumPlans'
import type { PlansRecord } from './usePlatinumPlans'

function deferred() {
  let resolve!: (v: PlansRecord) => void
  let reject!: (e: unknown) => void
  const promise = new Promise<PlansRecord>((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}

describe('platinum and add-on plans', () => {
  it.each([
    [{ game_platinum: 'platinum_not', game_dlc: 'dlc_will', game_not_platinum_reason: 'долго' }, ['platinum_not', 'dlc_will', 'долго']],
    [{ game_platinum: '', game_dlc: null, game_not_platinum_reason: '' }, ['platinum_not_set', 'dlc_not_set', null]],
    [{}, ['platinum_not_set', 'dlc_not_set', null]],
  ])('reads %j', async (record, shown) => {
    const plans = usePlatinumPlans(ref(7), vi.fn().mockResolvedValue(record))
    expect(plans.ready.value).toBe(false)
    await plans.read()
    expect([plans.platinum.value, plans.dlc.value, plans.reason.value]).toEqual(shown)
    expect(plans.ready.value).toBe(true)
  })

  it('a failed read keeps the start values and still enables the buttons', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const plans = usePlatinumPlans(ref(7), vi.fn().mockRejectedValue(new Error('401')))
    await plans.read()
    expect([plans.platinum.value, plans.ready.value]).toEqual(['platinum_not_set', true])
  })

  it('declining sends every member with a null reason', async () => {
    const send = vi.fn().mockResolvedValue({ game_platinum: 'platinum_not', game_dlc: 'dlc_not_set', game_not_platinum_reason: null })
    const plans = usePlatinumPlans(ref(7), send)
    await plans.choosePlatinum('platinum_not')
    expect(send).toHaveBeenLastCalledWith({ game_id: 7, game_platinum: 'platinum_not', game_dlc: 'dlc_not_set', game_not_platinum_reason: null })
  })

  it('a failed save shows the error and goes back to the confirmed values', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const send = vi.fn()
      .mockResolvedValueOnce({ game_platinum: 'platinum_will', game_dlc: 'dlc_will' })
      .mockRejectedValueOnce(new Error('500'))
    const plans = usePlatinumPlans(ref(7), send)
    await plans.read()
    const saving = plans.choosePlatinum('platinum_not')
    expect(plans.platinum.value).toBe('platinum_not')
    await saving
    expect([plans.platinum.value, plans.dlc.value, plans.saveError.value]).toEqual(['platinum_will', 'dlc_will', SAVE_FAILED_TEXT])
  })

  it('each save is sent at once: one that never answers holds back no later choice, and the latest answer decides', async () => {
    const never = deferred()
    const second = deferred()
    const send = vi.fn().mockReturnValueOnce(never.promise).mockReturnValueOnce(second.promise)
    const plans = usePlatinumPlans(ref(7), send)
    void plans.choosePlatinum('platinum_will')
    const b = plans.chooseDlc('dlc_not')
    expect(send).toHaveBeenCalledTimes(2)
    expect(send.mock.calls[1][0]).toMatchObject({ game_platinum: 'platinum_will', game_dlc: 'dlc_not' })
    second.resolve({ game_platinum: 'platinum_will', game_dlc: 'dlc_not' })
    await b
    expect([plans.platinum.value, plans.dlc.value, plans.saveError.value]).toEqual(['platinum_will', 'dlc_not', null])
  })

  it('a failed latest save goes back to the values of an earlier save that the backend accepted later', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const first = deferred()
    const second = deferred()
    const send = vi.fn()
      .mockResolvedValueOnce({ game_platinum: 'platinum_not_set', game_dlc: 'dlc_not_set' })
      .mockReturnValueOnce(first.promise)
      .mockReturnValueOnce(second.promise)
    const plans = usePlatinumPlans(ref(7), send)
    await plans.read()
    const a = plans.choosePlatinum('platinum_will')
    const b = plans.choosePlatinum('platinum_not')
    second.reject(new Error('500'))
    await b
    expect([plans.platinum.value, plans.saveError.value]).toEqual(['platinum_not_set', SAVE_FAILED_TEXT])
    first.resolve({ game_platinum: 'platinum_will', game_dlc: 'dlc_not_set' })
    await a
    expect([plans.platinum.value, plans.saveError.value]).toEqual(['platinum_will', SAVE_FAILED_TEXT])
  })
})
