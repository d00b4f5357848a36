#!/usr/bin/env bash
# Installs what is missing, builds Velmora and starts it on its bundled sample library.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
exec bash scripts/sample-run.sh build/dev "$@"
