// Plays the desktop shell inside Chromium: the bridge object and the shell flag
// the shell places in every page before its own scripts. `invoke` answers from
// `window.__shellEmulation.answers` by command key (a function or a value; an
// Error instance rejects) and records every call in `window.__shellEmulation.calls`.
(() => {
  const calls = []
  const answers = {}
  let nextId = 1
  const callbacks = new Map()
  window.__shellEmulation = { calls, answers }
  Object.defineProperty(window, '__NORVALIS_SHELL__', { value: true, writable: false })
  window.__NORVALIS_BRIDGE__ = {
    metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
    transformCallback(callback, once) {
      const id = nextId++
      callbacks.set(id, (value) => { if (once) callbacks.delete(id); return callback?.(value) })
      return id
    },
    unregisterCallback(id) { callbacks.delete(id) },
    runCallback(id, value) { callbacks.get(id)?.(value) },
    async invoke(cmd, payload = {}, options) {
      calls.push({ cmd, payload: JSON.parse(JSON.stringify(payload ?? {})), options })
      const answer = answers[cmd]
      const value = typeof answer === 'function' ? await answer(payload) : answer
      if (value instanceof Error) throw value.message
      if (!(cmd in answers)) throw `command ${cmd} not allowed`
      return value ?? null
    },
  }
  // A channel travels in arguments as its id; an answer function calls
  // onmessage to stream messages to the page.
  function Channel(onmessage) {
    this.id = nextId++
    this.onmessage = typeof onmessage === 'function' ? onmessage : () => {}
  }
  Channel.prototype.toJSON = function () { return `__CHANNEL__:${this.id}` }
  window.__NORVALIS_BRIDGE__.Channel = Channel
  // The shell's notification constructor: forwards to notify and returns at
  // once; the permission it reports is the one Windows gives ("denied").
  function ShellNotification(title, options) {
    const sent = { ...(options ?? {}), title: String(title) }
    window.__NORVALIS_BRIDGE__.invoke('plugin:notification|notify', { options: sent }).catch(() => {})
    this.title = sent.title
    this.body = sent.body ?? ''
  }
  ShellNotification.permission = 'denied'
  ShellNotification.requestPermission = () => Promise.resolve('denied')
  Object.defineProperty(window, 'Notification', { value: ShellNotification, writable: true, configurable: true })
})()
