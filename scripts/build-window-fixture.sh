#!/usr/bin/env bash
# Prepares the web client of the desktop client's window tests
# (build/window-fixture): the built web client (.output/public) with its
# backend address pointed at the fixture backend on a loopback port. The shell
# build embeds it in the automation build whose update endpoint is on
# loopback (build/window-fixture/build/norvalis-hub-update-window), beside the
# other test builds, so the shell's libraries are compiled once; scripts/build.sh
# runs this for a test build. The default build stays as it is. The ports come
# from NORVALIS_FIXTURE_PORT / NORVALIS_FIXTURE_UPDATE_PORT, else from the
# previous build (ports.json), else two free ones; the tests read ports.json.
# Prints the CMake options that name the copy and its update port.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/window-fixture
if [[ -f $out/ports.json ]]; then
  previous=$(node -e 'const p = require(process.argv[1]); console.log(p.fixturePort, p.updatePort)' "$PWD/$out/ports.json")
else
  previous=$(node scripts/lib/free-ports.mjs 2 | tr '\n' ' ')
fi
read -r previous_fixture previous_update <<< "$previous"
fixture_port=${NORVALIS_FIXTURE_PORT:-$previous_fixture}
update_port=${NORVALIS_FIXTURE_UPDATE_PORT:-$previous_update}
deployment=${NORVALIS_DEPLOYMENT:-config/deployment.json}

echo "==> Web client for the window fixture (backend http://127.0.0.1:$fixture_port)" >&2
rm -rf "$out/public"
mkdir -p "$out"
cp -a .output/public "$out/public"
# Only the settings block of the HTML shell copies names the backend.
node - "$out/public" "$deployment" "http://127.0.0.1:$fixture_port" <<'JS'
const { readFileSync, writeFileSync, readdirSync, statSync } = require('node:fs')
const { join } = require('node:path')
const [dir, deployment, apiBase] = process.argv.slice(2)
const web = JSON.parse(readFileSync(deployment, 'utf8')).web
const values = { apiBase, cdnUrl: `${apiBase}/`, fakeUrl: `${apiBase}/` }
let changed = 0
const walk = (d) => {
  for (const name of readdirSync(d)) {
    const path = join(d, name)
    if (statSync(path).isDirectory()) walk(path)
    else if (name.endsWith('.html')) {
      let text = readFileSync(path, 'utf8')
      const before = text
      for (const [key, value] of Object.entries(values)) {
        text = text.split(`${key}:${JSON.stringify(web[key])}`).join(`${key}:${JSON.stringify(value)}`)
      }
      if (text !== before) { writeFileSync(path, text); changed += 1 }
    }
  }
}
walk(dir)
if (changed === 0) { console.error('no HTML shell copy names the backend'); process.exit(1) }
JS
printf '{"fixturePort":%s,"updatePort":%s}\n' "$fixture_port" "$update_port" > "$out/ports.json"

echo "-DNORVALIS_FIXTURE_WEB_DIST=$PWD/$out/public -DNORVALIS_FIXTURE_UPDATE_PORT=$update_port"
