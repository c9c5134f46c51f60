import { describe, expect, it } from 'vitest'
import { useSavedSwitch } from './useSavedSwitch'
import { heldSaves, macrotask } from '../testing'

describe('a saved switch', () => {
  it('off, on, off, on: a late failure of the first save leaves the last choice on show', async () => {
    const b = heldSaves()
    const s = useSavedSwitch(b.save)
    s.restart(false)
    void s.change(true)
    void s.change(false)
    void s.change(true)
    await macrotask()
    await b.saves[1].answer(true)
    await b.saves[2].answer(true)
    await b.saves[0].answer(false)
    expect([s.value.value, s.failed.value]).toEqual([true, false])
  })

  // A flip to true from a record's false, then another record arrives with
  // `next`; the first record's save answers after that.
  it.each<[string, boolean, boolean]>([
    ['succeeds', true, false],
    ['fails', true, true],
    ['succeeds', false, false],
    ['fails', false, true],
  ])('a save of the record before that %s changes nothing once a record with %s arrived', async (_name, next, ok) => {
    const b = heldSaves()
    const s = useSavedSwitch(b.save)
    s.restart(false)
    void s.change(true)
    await macrotask()
    s.restart(next)
    await b.saves[0].answer(ok)
    expect([s.value.value, s.failed.value]).toEqual([next, false])
  })

  it('after a new record, a failed save goes back to that record\'s value', async () => {
    const b = heldSaves()
    const s = useSavedSwitch(b.save)
    s.restart(false)
    s.restart(true)
    void s.change(false)
    await macrotask()
    await b.saves[0].answer(false)
    expect([s.value.value, s.failed.value]).toEqual([true, true])
  })
})
