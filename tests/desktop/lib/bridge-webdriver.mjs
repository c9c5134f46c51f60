// A minimal WebDriver client for the bridge tests: starts WebKitWebDriver,
// opens a session on the automation build and runs scripts in its window.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function startDriver({ binary, env }) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const output = { stdout: '', stderr: '' };
  driver.stdout.on('data', (chunk) => { output.stdout += chunk; });
  driver.stderr.on('data', (chunk) => { output.stderr += chunk; });
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : undefined,
      body: body ? JSON.stringify(body) : undefined,
    });
    const json = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  };
  for (let i = 0; ; i += 1) {
    try { await fetch(base + '/status'); break; } catch (error) {
      if (i > 100) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const session = await request('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
  });
  const id = session.sessionId;
  return {
    output,
    execute: (script, args = []) => request('POST', `/session/${id}/execute/sync`, { script, args }),
    executeAsync: (script, args = []) => request('POST', `/session/${id}/execute/async`, { script, args }),
    navigate: (url) => request('POST', `/session/${id}/url`, { url }),
    setTimeouts: (timeouts) => request('POST', `/session/${id}/timeouts`, timeouts),
    async quit() {
      try { await request('DELETE', `/session/${id}`); } catch { /* the browser may be gone already */ }
      driver.kill();
    },
  };
}
