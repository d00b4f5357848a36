#!/usr/bin/env bash
# Starts the built program. The local service is started beside it on the loopback port that
# the build's default hosts name, so every online feature works without the real service.
set -euo pipefail
BUILD="$1"; shift || true
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
SERVICE="$BUILD/tools/local-service/local-service"
PORT="$(sed -n 's/^VELMORA_LOCAL_SERVICE_PORT:STRING=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)"
PORT="${PORT:-47820}"
if [ -x "$SERVICE" ]; then
  STATE_DIR="${XDG_STATE_HOME:-$HOME/.local/state}/velmora-local-service"
  mkdir -p "$STATE_DIR"
  "$SERVICE" --port "$PORT" --content "$BUILD/data/sample-content" --state "$STATE_DIR/state.db" \
    --catalogue-sql "$SOURCE/assets/sql" \
    --config "ZanDay=0" --config "Deadline=2099-01-01 00:00:00" \
    >"$STATE_DIR/service.log" 2>&1 &
  SERVICE_PID=$!
  trap 'kill $SERVICE_PID 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q '^listening on' "$STATE_DIR/service.log" 2>/dev/null && break
    kill -0 "$SERVICE_PID" 2>/dev/null || { echo "the local service did not start (see $STATE_DIR/service.log); online features stay off"; break; }
    sleep 0.1
  done
  head -1 "$STATE_DIR/service.log" || true
fi
"$BUILD/velmora" "$@"
