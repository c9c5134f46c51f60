import { describe, expect, it } from 'vitest'
import { createPublicFlag } from './usePublicFlag'

function backend() {
  const saves: { value: boolean, answer: (ok: boolean) => Promise<void> }[] = []
  const save = (value: boolean) => new Promise<boolean>((resolve) => {
    saves.push({ value, answer: async (ok) => { resolve(ok); await new Promise(r => setTimeout(r, 0)) } })
  })
  return { saves, save }
}

const settle = () => new Promise(r => setTimeout(r, 0))

describe('the public-page switch', () => {
  it('three flips: three saves, each sent after the one before, with the value after its flip', async () => {
    const b = backend()
    const flag = createPublicFlag(b.save)
    flag.loaded(false)
    void flag.change(true)
    void flag.change(false)
    void flag.change(true)
    await settle()
    expect(b.saves.map(s => s.value)).toEqual([true])
    await b.saves[0].answer(true)
    expect(b.saves.map(s => s.value)).toEqual([true, false])
    await b.saves[1].answer(true)
    await b.saves[2].answer(true)
    expect(b.saves.map(s => s.value)).toEqual([true, false, true])
    expect([flag.isPublic.value, flag.failed.value]).toEqual([true, false])
  })

  it.each<[string, boolean[], boolean, boolean]>([
    ['the latest save fails: back to the value last accepted', [true, false], true, true],
    ['every save fails: back to the loaded value', [false, false], false, true],
    ['an earlier failure the latest mends', [false, true], false, false],
  ])('%s', async (_name, answers, shown, failed) => {
    const b = backend()
    const flag = createPublicFlag(b.save)
    flag.loaded(false)
    void flag.change(true)
    void flag.change(false)
    await settle()
    await b.saves[0].answer(answers[0])
    await b.saves[1].answer(answers[1])
    expect([flag.isPublic.value, flag.failed.value]).toEqual([shown, failed])
  })

  it('the message goes with the next flip', async () => {
    const b = backend()
    const flag = createPublicFlag(b.save)
    flag.loaded(true)
    void flag.change(false)
    await settle()
    await b.saves[0].answer(false)
    expect([flag.isPublic.value, flag.failed.value]).toEqual([true, true])
    void flag.change(false)
    expect(flag.failed.value).toBe(false)
  })
})
