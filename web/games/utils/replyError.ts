// Account and game API replies may report a failure in a member `error` of an
// otherwise normal answer; readers then apply nothing.
export const carriesError = (reply: unknown): reply is { error: unknown } => {
  if (!reply || typeof reply !== 'object' || !('error' in reply)) return false
  const error = (reply as { error: unknown }).error
  return error !== undefined && error !== null && error !== '' && error !== false
}
