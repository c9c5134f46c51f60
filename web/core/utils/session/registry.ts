// Who takes part in a sign-out. A module of its own with no imports, so a
// store can register itself while the modules around the sign-out are still
// loading.

type StoreHook<S> = () => S

interface Registered {
  useStore: StoreHook<unknown>
  // Empties the store that the hook gives at the call.
  reset: () => void
}

const stores = new Map<StoreHook<unknown>, Registered>()
const loaders = new Set<() => Promise<unknown>>()
const endHooks = new Set<() => void>()
const endingHooks = new Set<() => void>()

// A store that holds the signed-in account's data, registered at the bottom
// of its own module. `reset` empties it, memory and persisted copy alike (the
// default is the store's `$reset`, which a persisted store writes through).
export function registerAccountStore<S extends { $reset: () => void }>(useStore: StoreHook<S>, reset?: (store: S) => void): void {
  const empty = reset ?? ((store: S) => store.$reset())
  stores.set(useStore, { useStore, reset: () => empty(useStore()) })
}

// A store whose module loads on first use, named by the way to load it (its
// module registers the store as above). Until it loads, its persisted copy is
// all there is of it: a sign-out loads it to empty that.
export function registerAccountStoreLoader(load: () => Promise<unknown>): void {
  loaders.add(load)
}

// Something that lives only while a session does (a poll, a timer): runs at
// every end of a session. Returns the way to unregister it.
export function onSessionEnd(hook: () => void): () => void {
  endHooks.add(hook)
  return () => { endHooks.delete(hook) }
}

// Something that must still act for the session that ends (a request that
// needs its token): runs at every end of a session, before the token is
// dropped, so it must start that work at once. Returns the way to unregister it.
export function onSessionEnding(hook: () => void): () => void {
  endingHooks.add(hook)
  return () => { endingHooks.delete(hook) }
}

export function sessionEndingHooks(): Array<() => void> {
  return [...endingHooks]
}

export function registeredStores(): Registered[] {
  return [...stores.values()]
}

export function accountStoreLoaders(): Array<() => Promise<unknown>> {
  return [...loaders]
}

export function sessionEndHooks(): Array<() => void> {
  return [...endHooks]
}
