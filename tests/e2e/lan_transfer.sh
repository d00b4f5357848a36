#!/usr/bin/env bash
# Two copies of the real program under Xvfb, each with its own home and data folder: A turns on
# "接收数据" and "开始服务" on port 1218; B connects to 127.0.0.1, downloads A's book folder,
# then sends a folder of its own in "发送模式". The files are compared byte for byte and the
# screenshots of both tabs are checked by their pixels.
set -uo pipefail
PROGRAM="$1"
WORK="$2"
BUILD="$(dirname "$PROGRAM")"
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
SERVICE="$BUILD/tools/local-service/local-service"
for tool in Xvfb openbox xdotool xwininfo import convert wmctrl; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$SERVICE" ] || { echo "SKIP: the local service is not built"; exit 77; }
[ -d "$BUILD/data/sample-content/images" ] || { echo "SKIP: the sample library is not built"; exit 77; }
# The protocol's port is fixed; another program holding it is not this test's fault.
if (exec 3<>/dev/tcp/127.0.0.1/1218) 2>/dev/null; then echo "SKIP: port 1218 is taken"; exit 77; fi
rm -rf "$WORK"; mkdir -p "$WORK"
unset QT_QPA_PLATFORM
source "$(dirname "$0")/support/desktop.sh"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_desktop
start_local_service
echo "local service at $url"

declare -A APP WIN
start_client() {
  mkdir -p "$WORK/$1-data"
  start_app "$1" ",\"Root\":\"$WORK/$1-data\""
  APP[$1]=$app; WIN[$1]=$win
}
use() { app=${APP[$1]}; win=${WIN[$1]}; xdotool windowactivate --sync "$win" 2>/dev/null; client_geometry; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-1}"; }
shot() { sleep 0.4; import -window root "$WORK/$1.png"; }
# Opens the side menu and its "数据传输" entry; the panel's title bar is in the theme colour.
open_panel() {
  for _ in 1 2 3; do
    sleep 1; click 17 23 1.2
    shot "$1-menu"
    above "$(theme_share "$WORK/$1-menu.png" $((wx + 20)) $((wy + 52)) 240 36)" 0.6 && break
  done
  click 70 117 2
}

# --- A: the server ------------------------------------------------------------------------------
start_client a
wait_for_score "$WORK/a-0.png" 0.01 || fail "A shows no score"
BOOK=$(ls "$WORK/a-data" | head -1)
[ -n "$BOOK" ] || fail "A's data folder holds no book"
open_panel a
# Wait for the start's notice to go before pressing the bottom rows.
sleep 4
click 28 "$RECEIVE_Y" 1
click 159 "$SERVICE_Y" 2
for _ in $(seq 20); do (exec 3<>/dev/tcp/127.0.0.1/1218) 2>/dev/null && break; sleep 0.25; done
(exec 3<>/dev/tcp/127.0.0.1/1218) 2>/dev/null || fail "A does not listen on 1218"
shot a-server
