// Prints N loopback ports that are free right now, one per line: the window
// builds bake their test ports in, and fixed numbers collide when two
// checkouts build and test on one machine.
import { createServer } from 'node:net'

const count = Number(process.argv[2] ?? 1)
const servers = []
for (let i = 0; i < count; i++) {
  const server = createServer()
  await new Promise((resolve, reject) => server.once('error', reject).listen(0, '127.0.0.1', resolve))
  servers.push(server)
}
console.log(servers.map(server => server.address().port).join('\n'))
for (const server of servers) server.close()
