// Plays the desktop shell inside Chromium with the shell's own page script
// (build/tests/page-script.json, written by the shell build): this file only
// stands in for the web view's message handler. A call answers from
// `window.__shellEmulation.answers` by command key (a function or a value; an
// Error instance rejects) and is recorded in `window.__shellEmulation.calls`.
// A channel in the arguments reaches an answer function as an object whose
// onmessage streams messages to the page; its end follows the answer, as the
// shell sends it.
// eslint-disable-next-line @typescript-eslint/no-unused-vars -- called by the init script this file is pasted into (browser.mjs)
function installShellEmulation(shell) {
  const calls = []
  const answers = {}
  window.__shellEmulation = { calls, answers }
  const prefix = shell.channelPrefix
  const deliver = (id, value) => window[shell.bridge].runCallback(id, value)

  function withChannels(value, channels) {
    if (typeof value === 'string' && value.startsWith(prefix)) {
      const id = Number(value.slice(prefix.length))
      const channel = { index: 0, onmessage(message) { deliver(id, { message, index: channel.index++ }) } }
      channels.push([id, channel])
      return channel
    }
    if (Array.isArray(value)) return value.map(item => withChannels(item, channels))
    if (value && typeof value === 'object') {
      return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, withChannels(item, channels)]))
    }
    return value
  }

  async function answer(message) {
    const payload = message.payload ?? {}
    calls.push({ cmd: message.cmd, payload, options: { headers: message.headers } })
    const channels = []
    let success = true
    let value
    try {
      const given = answers[message.cmd]
      value = typeof given === 'function' ? await given(withChannels(payload, channels)) : given
      if (value instanceof Error) throw value.message
      if (!(message.cmd in answers)) throw `command ${message.cmd} not allowed`
      value = value ?? null
    } catch (reason) {
      success = false
      value = reason
    }
    for (const [id, channel] of channels) deliver(id, { end: true, index: channel.index })
    deliver(success ? message.callback : message.error, value)
  }

  const handler = {
    postMessage(text) {
      setTimeout(() => { answer(JSON.parse(text)) }, 0)
      return Promise.resolve(null)
    },
  }
  window.webkit = { messageHandlers: { [shell.handler]: handler } }
}
