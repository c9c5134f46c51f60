// The ways the backend fails every read of a page, for the fixture's
// /__control/down: an error status with the text page a proxy answers, or the
// line cut before an answer.
export const BACKEND_DOWN = [
  ['503', { status: 503, body: 'Service Unavailable' }],
  ['502', { status: 502, body: '<html><body><h1>502 Bad Gateway</h1></body></html>' }],
  ['a cut line', { status: 0 }],
]
