#!/usr/bin/env bash
# Installs what is missing, builds, and starts Norvalis Hub.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The program only: the tests and test builds are scripts/test.sh's.
NORVALIS_BUILD_TARGETS=norvalis-hub ./scripts/build.sh
echo "==> Starting build/norvalis-hub"
exec ./build/norvalis-hub
