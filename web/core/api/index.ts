// The request client: every HTTP request to the backend goes through here.
// Nothing else under web/ calls $fetch, fetch or useFetch for the backend or
// writes an Authorization header.
//
// Usage — an area's endpoints are a typed module in <area>/api/, e.g.
// web/games/api/game.ts:
//
//   import { apiRequest, apiPath, type ApiResult } from '#core/api'
//
//   export const getGameHeader = (id: string, signal?: AbortSignal): Promise<ApiResult<GameHeader>> =>
//     apiRequest('game', apiPath`public/${id}/header/`, { signal })
//
//   export const saveDetails = (body: DetailsBody) =>
//     apiRequest<Details>('account', 'game-details/', { method: 'POST', body, session: 'end-on-401' })
//
// and a composable or store calls the module and looks at the result:
//
//   const reply = await getGameHeader(id)
//   if (reply.ok) header.value = reply.data
//   else if (reply.reason !== 'aborted') console.error('Error loading header:', reply.message)
//
// An endpoint's name says what it does: a read is get… (getThreads,
// getGameDetails), a write names its act (save…, send…, create…, delete…,
// mark…); a name the product's own contract gives stays (lookupXbox).
//
// - service: 'account' | 'sso' | 'game' | 'chat' | 'notifications' | 'support'
//   | 'ecosystem' | 'admin' | 'api' (the API root, /api/); its base address comes from the runtime settings (apiBase) at
//   each call. The path is relative to it ('user/', not '/user/').
// - apiPath`...${id}...`: each id becomes one encoded segment; "", "." and
//   ".." are refused (nothing is sent, the result is reason 'invalid-path').
//   Fixed paths may be plain strings.
// - options: method (GET), query (encoded here; undefined/null members left
//   out, arrays repeated; queryEncoding 'form' encodes it as a form, a blank
//   as "+"), body (object → JSON with its Content-Type, FormData
//   as multipart), headers (extra ones), auth (true: the bearer token read at
//   this call, when one is held), signal, credentials, keepalive (the request
//   outlives the page that sends it), session.
// - session, the reaction to an expired session: 'keep' (default: a 401 is an
//   ordinary failure), 'end-on-401' (the account API: endSession() empties
//   every account store), 'sign-in-on-401' (the same, then the sign-in page
//   that leads back: for saves), 'sign-in-on-403' (the chat API: the whole
//   page moves to /account/auth).
// - result: { ok: true, status, data } or { ok: false, status, reason, data,
//   message, userMessage } with reason 'http' | 'network' | 'aborted' |
//   'invalid-body' | 'invalid-path' | 'session-ended'; status is 0 when no
//   answer came. It never throws for an answer or a lost connection and never
//   retries a failure. orThrow(result)
//   gives the data or throws an ApiError { status, statusCode, data, line } for
//   helpers whose contract is to throw.
// - One reply shape: ApiResult is the only result type of an HTTP request
//   (the lint's reply-shape rule refuses a second one outside this folder).
//   Its views, for the contracts that keep another form: ApiResultPlain
//   { data, status, ok } (the chat client's ChatApiResult, web/social/api/
//   chatRequest.ts, whose `data.error` holds only the service's words) and
//   ApiResultCells { data, pending, error, refresh } with failureView(failure)
//   in `error` (useApi, web/core/composables/useApi.ts).
// - Failure texts: `message` (and ApiError's `line`) is the request line, for
//   the console only. What a person may see is `userMessage` (ApiError's
//   `message`): the backend's own words (`detail`, `error` or `message` of the
//   reply), never a method or address; none for a bare status or no answer, and
//   the page then shows its own text.
// - Lifetimes (./lifetime.ts): a reply belongs to the page and the session
//   that asked for it. A page's or store's read runs under a lifetime, which
//   cancels it (through the signal it hands on) and never delivers its answer
//   once it ended: the promise of run() then never settles, so nothing after
//   the await runs. No counter, ticket or chain of a page's own. A request
//   that carries the token belongs to that token's session by default: once
//   the session ended or another token is held its answer is never handed
//   to anyone. A read is then cancelled and asked again, once, as the session
//   now held asks it (without a token for a visitor), so a public page that
//   stays gets a visitor's answer; a read whose own signal ended with the
//   session (a store's, under sessionLifetime()) is not asked again, and a
//   session check hands on its session's signal for that. A write still
//   reaches the backend and answers the failure 'session-ended', so no lock
//   stays held; so does a read asked again whose next session ended too.
//   `outlivesSession: true` only where the answer itself must still be seen
//   after the end. While a navigation that leaves the page is under way
//   (its guard still reading), the page's lifetime is held: work still starts,
//   its outcomes wait. It ends once the router has left the page, and goes on
//   with what waited when the router gives the move up.
//
//     const page = pageLifetime()                  // ends with the component's or composable's scope
//     const game = await page.run(signal => getGame(id, signal))
//     const reads = latestOf(page)                  // a newer read supersedes the older one
//     const list = await reads().run(signal => getList(filter, signal))
//     await sessionLifetime().run(signal => getInbox(query, signal))  // an account store's read: never
//                                                   // writes after its session ended
//     const answer = await sessionLifetime().keep(signal => …)  // a store action others await:
//     if (!answer.kept) return                      // it answers, but writes nothing
//     const saves = saveSeries(page, loaded)        // saves of one value: each sent at once,
//     const after = await saves.save(() => send(v)) // the latest answer decides (null: nothing to change)
//
// - accessToken(): the one accessor of the token's value, for the socket
//   clients. Whether one is held is useAuthStore().signedIn; nothing else
//   reads the token (the lint's token rule). The other "signed in?" answers
//   are named where they are defined: the store's isAuthenticated and
//   viewerSignedIn ('#core/utils/session').
// - Sockets (./socket.ts): nothing else under web/ makes a WebSocket (the lint
//   refuses `new WebSocket` outside web/core/api/). A caller gives the address,
//   its reconnect policy and hooks for what it logs and reads:
//
//     const socket = createSocket({
//       address: () => socketAddress('/ws/chat/'),   // read at each open; null opens nothing
//       policy: { baseMs: 1000, capMs: 30_000, maxAttempts: 5, finalCloseCodes: [], retryFailedCreate: false },
//       frame: frame => show(frame),                 // each text message, parsed as JSON
//     })
//     socket.connect(); socket.send({ type: 'typing' }); socket.disconnect()
//
//   The wait before reconnect n is min(baseMs × 2^n, capMs); the count goes
//   back to 0 at an open; after a close code in finalCloseCodes nothing is
//   scheduled; past maxAttempts the giveUp hook runs. The notifications socket
//   (web/core/composables/useNotificationsSocket.ts) and the chat socket
//   (web/social/composables/useChatSocket.ts) hold their policies.
// - Sign-out: endSession() and registerAccountStore() live in
//   '#core/utils/session'; a store holding account data registers itself
//   there, and what else must stop at the end registers onSessionEnd(), never
//   a watch of the token. The sign-in address is SIGN_IN_PAGE
//   ('#core/utils/session/signIn', also exported here).
// - Page facts (address, indexing, sitemap, left bar, private, staff) are no
//   part of this client: each area writes them once in its pageTable.ts,
//   which its plugins/registerPages.ts registers into '#core/utils/pageRegistry'.
// - Tests: stubBackend() from '#core/testing' stubs fetch and the runtime
//   settings and records every request.
export {
  apiRequest, apiPath, apiUrl, pathSegment, encodeQuery, serviceBase, accessToken, orThrow, ApiError, SIGN_IN_PAGE, JSON_HEADERS, userMessageOf,
  failureView, type ApiResult, type ApiSuccess, type ApiFailure, type ApiResultPlain, type ApiFailureView, type ApiResultCells, type ApiPath, type FailureReason, type Method, type Query,
  type QueryValue, type QueryEncoding, type RequestOptions, type Service, type SessionRule,
} from './client'
export {
  createSocket, nextReconnect, socketAddress,
  type Reconnect, type ReconnectCause, type ReconnectPolicy, type SocketClient, type SocketHooks, type SocketOptions,
} from './socket'
export {
  lifetime, pageLifetime, sessionLifetime, latestOf, saveSeries,
  type Kept, type Lifetime, type SaveSeries, type SaveSettled,
} from './lifetime'
