// Prints N loopback ports that are free right now, one per line: the window
// builds bake their test ports in, and fixed numbers collide when two
// checkouts build and test on one machine. They are taken below the range the
// system hands out on its own (to a listen on port 0, to every outgoing
// connection): a port from that range, free at the build, is taken by some
// other program sooner or later on a busy machine.
import { readFileSync } from 'node:fs'
import { createServer } from 'node:net'

const count = Number(process.argv[2] ?? 1)

function ownRangeStart() {
  try {
    return Number(readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/)[0]) || 32768
  } catch {
    return 32768
  }
}

// Above the well-known and registered services most machines run.
const lowest = 20000
const highest = ownRangeStart() - 1

function listen(port) {
  return new Promise((resolve) => {
    const server = createServer()
    server.once('error', () => resolve(null))
    server.listen(port, '127.0.0.1', () => resolve(server))
  })
}

const servers = []
const tried = new Set()
while (servers.length < count) {
  if (highest >= lowest && tried.size > highest - lowest) throw new Error(`no free loopback port between ${lowest} and ${highest}`)
  // A system whose own range starts low leaves none below it: any free port.
  const port = highest < lowest ? 0 : lowest + Math.floor(Math.random() * (highest - lowest + 1))
  if (port !== 0 && tried.has(port)) continue
  tried.add(port)
  const server = await listen(port)
  if (server) servers.push(server)
}
console.log(servers.map(server => server.address().port).join('\n'))
for (const server of servers) server.close()
