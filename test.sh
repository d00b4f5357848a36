#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
JOBS="${JOBS:-$(nproc)}"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$JOBS"
ctest --preset dev -j "$JOBS"
