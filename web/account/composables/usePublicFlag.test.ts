import { describe, expect, it } from 'vitest'
import { createPublicFlag } from './usePublicFlag'
import { heldSaves, macrotask } from '#core/testing'

describe('the public-page switch', () => {
  it('three flips: three saves sent at once, each with the value after its flip', async () => {
    const b = heldSaves()
    const flag = createPublicFlag(b.save)
    flag.loaded(false)
    void flag.change(true)
    void flag.change(false)
    void flag.change(true)
    await macrotask()
    expect(b.saves.map(s => s.value)).toEqual([true, false, true])
    await b.saves[2].answer(true)
    expect([flag.isPublic.value, flag.failed.value]).toEqual([true, false])
  })

  it('a save that never answers holds back no later flip, nor its answer', async () => {
    const b = heldSaves()
    const flag = createPublicFlag(b.save)
    flag.loaded(false)
    void flag.change(true)
    void flag.change(false)
    await macrotask()
    expect(b.saves.map(s => s.value)).toEqual([true, false])
    await b.saves[1].answer(false)
    expect([flag.isPublic.value, flag.failed.value]).toEqual([false, true])
  })

  // Two flips, true then false, from a loaded false; answers in the order given.
  it.each<[string, Array<[number, boolean]>, boolean, boolean]>([
    ['the latest save fails: back to the value last accepted', [[0, true], [1, false]], true, true],
    ['every save fails: back to the loaded value', [[0, false], [1, false]], false, true],
    ['an earlier failure the latest mends', [[0, false], [1, true]], false, false],
    ['the latest answers first: a late earlier success changes nothing shown', [[1, true], [0, true]], false, false],
    ['the latest answers first and fails: a late earlier failure adds nothing', [[1, false], [0, false]], false, true],
    ['the latest fails at once and a slow earlier save succeeds: the switch shows what the backend holds', [[1, false], [0, true]], true, true],
  ])('%s', async (_name, answers, shown, failed) => {
    const b = heldSaves()
    const flag = createPublicFlag(b.save)
    flag.loaded(false)
    void flag.change(true)
    void flag.change(false)
    await macrotask()
    for (const [index, ok] of answers) await b.saves[index].answer(ok)
    expect([flag.isPublic.value, flag.failed.value]).toEqual([shown, failed])
  })

  it('the message goes with the next flip', async () => {
    const b = heldSaves()
    const flag = createPublicFlag(b.save)
    flag.loaded(true)
    void flag.change(false)
    await macrotask()
    await b.saves[0].answer(false)
    expect([flag.isPublic.value, flag.failed.value]).toEqual([true, true])
    void flag.change(false)
    expect(flag.failed.value).toBe(false)
  })
})
