import { describe, it, expect, beforeEach, vi } from 'vitest'
import type { ChatMedia, ChatMessage } from '../types/chat'
import { mediaSourceUrl, messageAttachments, normalizeChatMedia } from './chatMedia'
import { normalizeChatMessage } from './conversation'

beforeEach(() => { vi.stubGlobal('getApiUrl', () => 'https://api.test') })

describe('normalizeChatMedia', () => {
  it('takes the first present name of each field', () => {
    expect(normalizeChatMedia({ media_id: 7, type: 'GIF', name: 'a.gif', content_type: 'image/gif', size: '12', state: 'READY', path: '/p', thread: 3 } as unknown as ChatMedia))
      .toEqual({ id: '7', media_type: 'GIF', original_name: 'a.gif', mime_type: 'image/gif', size: 12, status: 'READY', secure_url: '/p', thread_id: 3 })
  })

  it('fills the defaults, and an id beginning "tmp-" when there is none', () => {
    const media = normalizeChatMedia({ size: 'много' } as unknown as ChatMedia)!
    expect(media).toMatchObject({ media_type: 'IMAGE', original_name: '', mime_type: '', size: 0, status: 'DRAFT', secure_url: '', thread_id: null })
    expect(media.id).toMatch(/^tmp-\d+-[0-9a-z]+$/)
  })

  it('a missing element is dropped from a message', () => {
    expect(normalizeChatMessage({ id: 1, attachments: [null, { id: 2 }] } as ChatMessage).attachments).toHaveLength(1)
  })
})

describe('mediaSourceUrl', () => {
  it.each([
    [null, ''],
    ['', ''],
    ['/media/chat/a.png', 'https://api.test/chat/a.png'],
    ['https://cdn.test/x.png', 'https://cdn.test/x.png'],
    [{ secure_url: '', url: 'media/u.png', path: '/p.png' }, 'https://api.test/u.png'],
    [{ path: '/p.png' }, 'https://api.test/p.png'],
    [{}, ''],
    ['/', ''],
  ])('%o → %o', (value, url) => {
    expect(mediaSourceUrl(value)).toBe(url)
  })
})

describe('messageAttachments', () => {
  const picturesOf = (message: ChatMessage) => messageAttachments(normalizeChatMessage(message))

  it('draws attachments with an address, skips the others', () => {
    expect(picturesOf({ id: 1, attachments: [{ id: 'a', secure_url: '/media/chat/a.png' }, { id: 'b' }, { id: 'c', media_type: 'GIF', url: 'g.gif', original_name: 'g' }] }))
      .toEqual({
        pictures: [
          { id: 'a', type: 'IMAGE', url: 'https://api.test/chat/a.png', original_name: '' },
          { id: 'c', type: 'GIF', url: 'https://api.test/g.gif', original_name: 'g' },
        ],
        fromContent: false,
      })
  })

  it.each([
    ['IMAGE', 'IMAGE'],
    ['GIF', 'GIF'],
  ])('an older %s message draws its content\'s picture in place of the text', (kind, type) => {
    expect(picturesOf({ id: 4, message_type: kind, content: 'media/old.png', attachments: [{ id: 'x' }] })).toEqual({
      pictures: [{ id: 'legacy-4', type, url: 'https://api.test/old.png', original_name: 'media/old.png' }],
      fromContent: true,
    })
  })

  it.each([
    [{ id: 5, message_type: 'TEXT', content: 'media/old.png' }],
    [{ id: 6, message_type: 'IMAGE', content: '' }],
    [{ id: 7, message_type: 'IMAGE', content: '/' }],
  ])('no pictures: %o', (message) => {
    expect(picturesOf(message as ChatMessage)).toEqual({ pictures: [], fromContent: false })
  })
})
