// The session: checking the held token, and ending it.
export { storedRecord, verifySession, type SessionCheck } from './verify'
export { viewerSignedIn } from './viewer'
export {
  endSession, signInAddress, SIGN_IN_PAGE, registerAccountStore, registerAccountStoreLoader, onSessionEnd, onSessionEnding,
  type EndSessionOptions,
} from './end'
