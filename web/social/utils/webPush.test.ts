import { describe, it, expect } from 'vitest'
import { decodeServerKey, pushDeviceLabel, pushPlatformLabel } from './webPush'

const UA = {
  edgeWindows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36 Edg/124.0.2478.51',
  chromeLinux: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36',
  chromeAndroid: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Mobile Safari/537.36',
  safariIphone: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
  safariMac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15',
  firefoxWindows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:125.0) Gecko/20100101 Firefox/125.0',
  unknown: 'SomeAgent 1.0',
}

describe('decodeServerKey', () => {
  it('an unpadded key with "-" and "_" gives the bytes of its padded standard form', () => {
    const bytes = [0xfb, 0xff, 0xbf, 0x01, 0x02]
    const standard = btoa(String.fromCharCode(...bytes)) // "+/+/AQI="
    expect(standard).toContain('+')
    expect(standard.endsWith('=')).toBe(true)
    const url = standard.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')
    expect(url.length % 4).not.toBe(0)
    expect([...decodeServerKey(url)]).toEqual(bytes)
    expect([...decodeServerKey(standard)]).toEqual(bytes)
  })
})

describe('push labels', () => {
  it.each([
    ['edgeWindows', 'windows-browser', 'Edge on windows'],
    ['chromeLinux', 'linux-browser', 'Chrome on linux'],
    ['chromeAndroid', 'android-browser', 'Chrome on android'],
    ['safariIphone', 'ios-pwa', 'Safari on ios'],
    ['safariMac', 'macos-browser', 'Safari on macos'],
    ['firefoxWindows', 'windows-browser', 'Firefox on windows'],
    ['unknown', 'browser', 'Browser on browser'],
  ] as const)('%s', (agent, platform, device) => {
    expect(pushPlatformLabel(UA[agent])).toBe(platform)
    expect(pushDeviceLabel(UA[agent])).toBe(device)
  })

  it('without a window both labels are empty', () => {
    expect([pushPlatformLabel(null), pushDeviceLabel(null)]).toEqual(['', ''])
  })
})
