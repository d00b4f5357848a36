#!/usr/bin/env bash
# Starts the built program. When the local service is built, it is started too and the app is
# pointed at it, so every online feature works on this machine without the real service.
set -euo pipefail
BUILD="$1"; shift || true
SERVICE="$BUILD/tools/local-service/local-service"
if [ -x "$SERVICE" ]; then
  STATE_DIR="${XDG_STATE_HOME:-$HOME/.local/state}/velmora-local-service"
  mkdir -p "$STATE_DIR"
  coproc SVC { exec "$SERVICE" --port 0 --content "$BUILD/data/sample-content" --state "$STATE_DIR/state.db"; }
  read -r line <&"${SVC[0]}"
  url="${line#listening on }"
  echo "local service: $url"
  export VELMORA_TEST_API_HOST="$url"
  trap 'kill $SVC_PID 2>/dev/null || true' EXIT
fi
"$BUILD/velmora" "$@"
