// The self-update from a page in the real window: norvalis-hub-update-window
// (the automation build whose update endpoint is this file's release server
// on a fixed loopback port) checks, downloads with progress on a channel,
// starts the installer and ends with exit code 0.
import { test, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { existsSync, mkdtempSync, readFileSync, writeFileSync, chmodSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { createServer } from 'node:http'
import { join } from 'node:path'
import {
  binary, buildDir, ensureDisplay, prepareHome, removeFolder, startDriver, tempHome, waitFor,
} from './lib/desktop.mjs'
import {
  installerZip, makeCertificates, manifest, sendInChunks, signPackage, startReleaseServer,
} from './fixtures/release-server.mjs'

const executable = binary('norvalis-hub-update-window')
const origin = 'norvalis://hub.localhost'

// The port the build was configured with (NORVALIS_TEST_UPDATE_PORT).
function endpointPort() {
  const cache = readFileSync(join(buildDir, 'CMakeCache.txt'), 'utf8')
  return Number(/^NORVALIS_TEST_UPDATE_PORT:STRING=(\d+)$/m.exec(cache)?.[1] ?? 47613)
}

const work = mkdtempSync(join(tmpdir(), 'nrv-update-window-'))
let tls, driver

before(async () => {
  assert.ok(existsSync(executable), `${executable} is missing: build with -DNORVALIS_TEST_BUILDS=ON`)
  await ensureDisplay()
  tls = makeCertificates(join(buildDir, 'test-ca', 'ca.pem'), join(work, 'certs'))
  driver = await startDriver()
})

after(() => {
  driver?.stop()
  removeFolder(work)
})

// WebKitWebDriver starts the program; this script between them passes one
// argument with a blank on and records the program's pid and exit code.
function launcher(dir) {
  const file = join(dir, 'launch.sh')
  writeFileSync(file, `#!/bin/sh
'${executable}' '--flag=a b' &
echo $! > '${dir}/pid'
wait $!
echo $? > '${dir}/exit-code.part' && mv '${dir}/exit-code.part' '${dir}/exit-code'
`)
  chmodSync(file, 0o755)
  return file
}

// The page reports each step with a synchronous request, so that what it
// received is on record before the program ends. The reports go to a plain
// http server: the web view does not trust the release server's test CA.
const pageScript = `
  const [recordUrl, done] = arguments
  const bridge = window.__NORVALIS_BRIDGE__
  const record = (kind, value) => {
    const request = new XMLHttpRequest()
    request.open('POST', recordUrl, false)
    request.setRequestHeader('Content-Type', 'text/plain')
    request.send(JSON.stringify({ kind, value }))
  }
  bridge.invoke('plugin:updater|check', {}).then((update) => {
    if (!update) return done({ update })
    const channel = new bridge.Channel((message) => record('event', message))
    bridge.invoke('plugin:updater|download_and_install', { rid: update.rid, onEvent: channel }).then(
      (value) => record('resolved', value), (error) => record('rejected', String(error)))
    done({ update })
  }, (error) => done({ error: String(error) }))`

// Takes the page's reports; the page is on the local origin, so CORS.
function startRecorder() {
  const records = []
  const server = createServer((request, response) => {
    const headers = {
      'Access-Control-Allow-Origin': origin,
      'Access-Control-Allow-Methods': 'POST',
      'Access-Control-Allow-Headers': 'Content-Type',
    }
    if (request.method === 'OPTIONS') return response.writeHead(204, headers).end()
    let body = ''
    request.on('data', (chunk) => { body += chunk })
    request.on('end', () => {
      records.push({ origin: request.headers.origin, ...JSON.parse(body) })
      // A page slow to take each message: the download is over long before
      // it has them all, and the program must not end before it does.
      setTimeout(() => response.writeHead(204, headers).end(), 100)
    })
  })
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      records,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done) }),
    }))
  })
}

function running(pid) {
  try {
    process.kill(pid, 0)
    return true
  } catch {
    return false
  }
}

test('a page checks, downloads with progress, the installer starts with its arguments and the program exits 0', async () => {
  const dir = mkdtempSync(join(work, 'run-'))
  const installerRecord = join(dir, 'installer-args.txt')
  const zip = installerZip(join(dir, 'zip'), installerRecord)
  const recorder = await startRecorder()
  const records = recorder.records
  const routes = {}
  const home = prepareHome(tempHome())
  let server, session
  try {
    server = await startReleaseServer(tls.server, routes, { port: endpointPort() })
    routes['/releases/windows-x86_64/0.1.13/latest.json'] = manifest(server.base, signPackage(zip))
    routes['/package.zip'] = sendInChunks(zip, { chunk: 64 })
    session = await driver.launch(launcher(dir), { ...home.env, TMPDIR: dir })
    await session.waitForScript('return document.readyState === "complete"')
    const answer = await session.executeAsync(pageScript, [recorder.url])
    assert.equal(answer.error, undefined)
    assert.equal(answer.update.version, '1.0.0')
    assert.equal(answer.update.currentVersion, '0.1.13')

    const code = await waitFor(() => existsSync(join(dir, 'exit-code')) && readFileSync(join(dir, 'exit-code'), 'utf8'),
      { what: 'the end of the program' })
    assert.equal(code.trim(), '0')

    assert.ok(records.every(r => r.origin === origin))
    const events = records.filter(r => r.kind === 'event').map(r => r.value)
    assert.deepEqual(records.filter(r => r.kind !== 'event'), [], 'download_and_install does not answer: the program ends')
    assert.deepEqual(events[0], { event: 'Started', data: { contentLength: zip.length } })
    assert.deepEqual(events.at(-1), { event: 'Finished' })
    const progress = events.slice(1, -1)
    assert.ok(progress.length > 1 && progress.every(e => e.event === 'Progress'), JSON.stringify(events))
    assert.equal(progress.reduce((sum, e) => sum + e.data.chunkLength, 0), zip.length)

    const args = await waitFor(() => existsSync(installerRecord) && readFileSync(installerRecord, 'utf8'),
      { what: 'the installer' })
    assert.deepEqual(args.split('\n').filter(Boolean), ['/P', '/R', '/UPDATE', '/ARGS', '--flag=a b'])
  } finally {
    await session?.close()
    const pid = existsSync(join(dir, 'pid')) && Number(readFileSync(join(dir, 'pid'), 'utf8'))
    if (pid && running(pid)) process.kill(pid, 'SIGKILL')
    // Whatever failed, nothing started here keeps the file running.
    await server?.close()
    await recorder.close()
    removeFolder(home.root)
  }
})
