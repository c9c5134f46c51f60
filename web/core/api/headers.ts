// For endpoints whose peers expect the JSON Content-Type on every request,
// reads included. A module without imports: endpoint modules read it while
// they load, whatever the order the modules around the client load in.
export const JSON_HEADERS: Readonly<Record<string, string>> = Object.freeze({ 'Content-Type': 'application/json' })
