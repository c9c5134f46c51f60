// A route module's `routes(state, context)` answers a resolver: (method,
// path) → the handler, or undefined when the module has no such route.
// `table` makes one from exact "METHOD /path" keys; `first` tries several.
export const table = handlers => (method, path) => handlers[`${method} ${path}`]

export const first = (...resolvers) => (method, path) => {
  for (const resolve of resolvers) {
    const handler = resolve(method, path)
    if (handler) return handler
  }
  return undefined
}
