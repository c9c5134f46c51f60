#!/usr/bin/env bash
# Installs what is missing, builds, and starts Norvalis Hub.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
echo "==> Starting build/norvalis-hub"
exec ./build/norvalis-hub
