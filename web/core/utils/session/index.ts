// The session: checking the held token, and ending it.
export { verifySession, type SessionCheck } from './verify'
export { endSession, registerAccountStore, registerAccountStoreLoader, onSessionEnd, onSessionEnding } from './end'
