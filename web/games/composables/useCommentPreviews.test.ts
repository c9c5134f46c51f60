import { describe, expect, it } from 'vitest'
import { previewButtons } from './useCommentPreviews'

describe('preview buttons of a card', () => {
  it.each([
    [{ total: 4, types: { question: 2 } }, [['question', 2], ['all', 4]]],
    [{ total: 3, types: { useful_link: 1, advice: 2 } }, [['advice', 2], ['useful_link', 1], ['all', 3]]],
    [{ total: 0, types: { advice: 2 } }, []],
    [{ types: { advice: 2 } }, []],
    [null, []],
  ])('%j', (summary, buttons) => {
    expect(previewButtons(summary).map(b => [b.info.kind, b.count])).toEqual(buttons)
  })
})
