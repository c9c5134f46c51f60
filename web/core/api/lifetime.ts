// How long the answer to a request is wanted. Every read or save of a page or
// an account store belongs to a lifetime: the page's (its component's or
// composable's effect scope), the session's, or that of the latest of a
// series of reads. When a lifetime ends, the requests given its signal are
// cancelled, and an answer that still comes is never delivered: the promise of
// `run` then never settles, so no code after the await runs for a page that
// is gone, a session that ended or a read that a newer one replaced.
//
// A page's lifetime is held while a navigation that would leave the page is
// under way: its work still starts and its requests go on, but their outcomes
// wait. The router's word decides: the page is left (the lifetime ends and
// what waited is dropped), or the move is given up (what waited is delivered,
// and the page goes on as if no move had begun).
import { getCurrentInstance, getCurrentScope, inject, onScopeDispose } from 'vue'
import {
  isNavigationFailure, matchedRouteKey, NavigationFailureType, type NavigationFailure, type RouteRecordNormalized, type Router,
} from 'vue-router'
import { onSessionEnd } from '../utils/session/registry'
import { accessToken } from './client'

export interface Lifetime {
  // Aborted when the lifetime ends: hand it to the reads it should cancel.
  readonly signal: AbortSignal
  readonly ended: boolean
  // Starts the work with the signal; its answer (or failure) is delivered only
  // while the lifetime lasts, and not before a hold on it is released. A save
  // that must still reach the backend is simply not given the signal: only
  // its answer is dropped.
  run<T>(start: (signal: AbortSignal) => T | Promise<T>): Promise<T>
  // The same for a caller that must answer whatever happens (a store action
  // that others await): once the lifetime ended it resolves { kept: false }
  // instead of never settling, and the caller writes nothing.
  keep<T>(start: (signal: AbortSignal) => T | Promise<T>): Promise<Kept<T>>
  // A lifetime that ends with this one, or before it by its own end(), and is
  // held while this one is.
  child(): Lifetime
  // Runs once at the end (at once when it has ended); returns the way to forget it.
  onEnd(hook: () => void): () => void
  end(): void
}

export type Kept<T> = { kept: true, value: T } | { kept: false }

const never = <T>(): Promise<T> => new Promise<T>(() => {})

// Outcomes that came while their lifetime was held; each looks again at every release.
const waiting = new Set<() => void>()
function releaseWaiting(): void {
  for (const retry of [...waiting]) retry()
}

class Span implements Lifetime {
  readonly #controller = new AbortController()
  readonly #hooks = new Set<() => void>()
  // Checked whenever the lifetime is asked about: a session's lifetime also
  // ends the moment its token is no longer the one held.
  readonly #wanted: () => boolean
  // Whether its outcomes must wait for now.
  readonly #holding: () => boolean

  constructor(wanted: () => boolean = () => true, holding: () => boolean = () => false) {
    this.#wanted = wanted
    this.#holding = holding
  }

  get signal(): AbortSignal {
    return this.#controller.signal
  }

  get ended(): boolean {
    if (!this.#controller.signal.aborted && !this.#wanted()) this.end()
    return this.#controller.signal.aborted
  }

  get held(): boolean {
    return !this.ended && this.#holding()
  }

  end(): void {
    if (this.#controller.signal.aborted) return
    this.#controller.abort()
    const hooks = [...this.#hooks]
    this.#hooks.clear()
    for (const hook of hooks) {
      try {
        hook()
      } catch (error) {
        console.error('[lifetime] end hook failed:', error)
      }
    }
  }

  onEnd(hook: () => void): () => void {
    if (this.ended) {
      hook()
      return () => {}
    }
    this.#hooks.add(hook)
    return () => { this.#hooks.delete(hook) }
  }

  child(): Lifetime {
    const child = new Span(() => !this.ended, () => this.held)
    const forget = this.onEnd(() => child.end())
    child.onEnd(forget)
    return child
  }

  run<T>(start: (signal: AbortSignal) => T | Promise<T>): Promise<T> {
    return this.#deliver(start, () => never<T>())
  }

  keep<T>(start: (signal: AbortSignal) => T | Promise<T>): Promise<Kept<T>> {
    const dropped = (): Promise<Kept<T>> => Promise.resolve({ kept: false })
    return this.#deliver(async signal => ({ kept: true as const, value: await start(signal) }), dropped)
  }

  // Starts the work unless the lifetime has ended, and hands on its outcome
  // only while it lasts, once no hold is on it; `dropped` stands for an
  // outcome that came too late.
  #deliver<T>(start: (signal: AbortSignal) => T | Promise<T>, dropped: () => Promise<T>): Promise<T> {
    if (this.ended) return dropped()
    let started: Promise<T>
    try {
      started = Promise.resolve(start(this.signal))
    } catch (error) {
      started = Promise.reject(error)
    }
    return new Promise<T>((resolve, reject) => {
      let outcome: (() => void) | null = null
      let settled = false
      let forget = () => {}
      const settle = (how: () => void) => {
        if (settled) return
        settled = true
        waiting.delete(handOn)
        forget()
        how()
      }
      const handOn = (): void => {
        if (outcome === null) return
        if (this.ended) settle(() => resolve(dropped()))
        else if (this.held) waiting.add(handOn)
        else settle(outcome)
      }
      // An answer that comes only after the end (or never) must
      // not keep a caller of keep() waiting.
      forget = this.onEnd(() => settle(() => resolve(dropped())))
      started.then(
        (value) => { outcome = () => resolve(value); handOn() },
        (error: unknown) => { outcome = () => reject(error); handOn() },
      )
    })
  }
}

/** A lifetime that ends only by its own end(). */
export function lifetime(): Lifetime {
  return new Span()
}

/**
 * The lifetime of the calling component or composable: it ends with the
 * current effect scope (the page is left, the composable's scope stopped).
 * Called outside any scope it lasts until end() is called.
 */
export function pageLifetime(): Lifetime {
  const route = getCurrentInstance() ? inject(matchedRouteKey, null) : null
  const record = route?.value
  // A page's own is held while a move that does not show the page again is
  // under way, and ends once the router has left the page, before the page
  // unmounts: no late answer moves the player or alerts over the next page.
  const own = record ? new Span(undefined, () => leaving(record)) : new Span()
  if (getCurrentScope()) onScopeDispose(() => own.end())
  if (record) {
    const page = { record, end: () => own.end() }
    shownPages.add(page)
    own.onEnd(() => shownPages.delete(page))
  }
  return own
}

type Move = { readonly matched: readonly RouteRecordNormalized[] }

const shownPages = new Set<{ record: RouteRecordNormalized, end: () => void }>()
// The navigations that set out, and the one under way, whose answer is awaited.
const setOut = new WeakSet<Move>()
let underWay: Move | null = null

const leaving = (record: RouteRecordNormalized): boolean => underWay !== null && !underWay.matched.includes(record)

/**
 * A navigation to `to` sets out (the first of its guards): the pages it does
 * not show again are held until the router has answered. A redirect sets out
 * anew; the pages its target shows again go on at once.
 */
export function leavePagesFor(to: Move): void {
  setOut.add(to)
  underWay = to
  releaseWaiting()
}

/**
 * The router's outcome of a navigation to `to`: arrived when there is no
 * failure; else given up and the router stays where it was. The outcome of
 * one that a newer navigation superseded changes nothing: the newer decides.
 * A navigation that never set out (a click on the page's own address, which
 * the router refuses as a duplicate) decides as well: nothing else is under way.
 */
export function moveSettled(to: Move, failure?: NavigationFailure | Error | void): void {
  if (failure && isNavigationFailure(failure, NavigationFailureType.cancelled)) return
  if (setOut.has(to) && to !== underWay) return
  underWay = null
  if (!failure) for (const page of [...shownPages]) if (!to.matched.includes(page.record)) page.end()
  releaseWaiting()
}

/** Settles the page lifetimes on each of the router's outcomes: a failure, an error or an arrival. */
export function followMoves(router: Pick<Router, 'afterEach' | 'onError'>): void {
  router.afterEach((to, _from, failure) => moveSettled(to, failure))
  router.onError((error: unknown, to) => moveSettled(to, error instanceof Error ? error : new Error(String(error))))
}

let session: { token: string | null, span: Span } | null = null

// Before the stores exist (no active pinia) no session is held.
function heldToken(): string | null {
  try {
    return accessToken()
  } catch {
    return null
  }
}

function endCurrentSession(): void {
  session?.span.end()
  session = null
}

onSessionEnd(endCurrentSession)

/**
 * The lifetime of the session now held (a visitor's, without a token, counts
 * as one): it ends at every end of a session and whenever another token is
 * held. What an account store reads runs under it, so no answer of one
 * account ever lands in a store after that account's session ended.
 */
export function sessionLifetime(): Lifetime {
  const token = heldToken()
  if (session && (session.token !== token || session.span.ended)) endCurrentSession()
  session ??= { token, span: new Span(() => heldToken() === token) }
  return session.span
}

/**
 * Reads of one thing, of which only the latest counts: each call gives a new
 * lifetime under the parent's and ends the one the call before gave.
 */
export function latestOf(parent: Lifetime | (() => Lifetime)): () => Lifetime {
  let current: Lifetime | null = null
  return () => {
    current?.end()
    current = (typeof parent === 'function' ? parent() : parent).child()
    return current
  }
}

/** What a series of saves leaves on screen after an answer. */
export interface SaveSettled<V> {
  // The value to show: the latest save's when it succeeded, else the value
  // the backend holds as far as the answers tell.
  value: V
  // The latest save failed: the page says so.
  failed: boolean
}

/**
 * Saves of one value (a switch, a set of choices): each is sent at once and
 * none waits for another. The backend is taken to hold the value of the
 * latest-sent save it accepted, or the value read before any was. After each
 * answer, `save` resolves with what to show, or with null while the latest
 * save is still on its way or when the answer changes nothing. Answers that
 * come after the lifetime ended are dropped.
 */
export function saveSeries<V>(owner: Lifetime, initial: V) {
  let held = initial
  let heldOrder = 0
  let sent = 0
  // The save that failed while it was the latest one.
  let failedLatest = 0

  return {
    /** The value the backend reported by a read; an accepted save outranks it. */
    read(value: V): void {
      if (heldOrder === 0) held = value
    },
    get held(): V {
      return held
    },
    /**
     * `send` makes the request and resolves with the value the backend holds
     * after it (from its reply, or the value sent); it rejects on failure,
     * which it logs itself.
     */
    async save(send: () => Promise<V>): Promise<SaveSettled<V> | null> {
      const order = ++sent
      let value: V
      try {
        value = await owner.run(send)
      } catch {
        if (order !== sent) return null
        failedLatest = order
        return { value: held, failed: true }
      }
      if (order > heldOrder) {
        held = value
        heldOrder = order
      }
      if (order === sent) return { value, failed: false }
      // An earlier save landed after the latest one failed: that earlier
      // value is what the backend holds now.
      if (failedLatest === sent && heldOrder === order) return { value, failed: true }
      return null
    },
  }
}

export type SaveSeries<V> = ReturnType<typeof saveSeries<V>>
