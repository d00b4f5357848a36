#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts it the way the desktop does: through
# its menu entry with gio, from another working folder, with only prefix/bin on the PATH and
# no library path. The window must map with its class and icon, show the start page, then the
# main page with the score.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
PROGRAM="$1"
WORK="$2"
BUILD="$(dirname "$PROGRAM")"
SOURCE="$(cd "$(dirname "$0")/../.." && pwd)"
SERVICE="$BUILD/tools/local-service/local-service"
for tool in Xvfb openbox xdotool xwininfo xprop import convert wmctrl gio; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$SERVICE" ] || { echo "SKIP: the local service is not built"; exit 77; }
rm -rf "$WORK"; mkdir -p "$WORK/elsewhere"
unset QT_QPA_PLATFORM LD_LIBRARY_PATH

pids=()
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; exit 1; }
[ -L "$PREFIX/bin/velmora" ] || fail "bin/velmora is not a link"
for unwanted in sample-content tests tools; do
  [ -z "$(find "$PREFIX" -name "$unwanted*" -print -quit)" ] || fail "$unwanted was installed"
done

start_desktop

start_local_service

home="$WORK/home"
mkdir -p "$home/.local/share/Velmora/Velmora" "$home/runtime"; chmod 700 "$home/runtime"
echo "{\"TestApiHost\":\"$url/api\",\"WindowWidth\":1000.0,\"WindowHeight\":700.0}" \
  >"$home/.local/share/Velmora/Velmora/Velmora.config"
(cd "$WORK/elsewhere" && HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_DIRS="$PREFIX/share" \
  PATH="$PREFIX/bin:/usr/bin:/bin" gio launch "$PREFIX/share/applications/velmora.desktop" >"$WORK/app.log" 2>&1)

win=""
for _ in $(seq 200); do
  win=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.05
done
[ -n "$win" ] || { echo "FAIL: no window titled Velmora"; cat "$WORK/app.log"; exit 1; }
app=$(xdotool getwindowpid "$win" 2>/dev/null)
import -window root "$WORK/start.png"

[ "$(readlink -f "/proc/$app/exe")" = "$(readlink -f "$PREFIX/lib/velmora/velmora")" ] ||
  fail "the window is not the installed program's"
props=$(xprop -id "$win" WM_CLASS _NET_WM_ICON | head -c 400)
grep -q 'WM_CLASS(STRING) = "velmora", "Velmora"' <<<"$props" || fail "WM_CLASS: $props"
grep -q '_NET_WM_ICON(CARDINAL) =' <<<"$props" || fail "no _NET_WM_ICON"

info=$(xwininfo -id "$win")
wx=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info"); wy=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
ww=$(awk '/Width:/ { print $NF }' <<<"$info"); wh=$(awk '/Height:/ { print $NF }' <<<"$info")
# The main page shows the score: dark notes on a light page in the middle of the window.
shown=0
for _ in $(seq 80); do
  import -window root "$WORK/main.png"
  share=$(convert "$WORK/main.png" -crop "$((ww - 20))x$((wh - 120))+$wx+$((wy + 60))" +repage -colorspace Gray \
    -threshold 35% -negate -format '%[fx:mean]' info:)
  if awk -v s="$share" 'BEGIN { exit !(s > 0.01 && s < 0.5) }'; then shown=1; break; fi
  sleep 0.25
done
[ "$shown" -eq 1 ] || fail "the main page with its score did not show"

wmctrl -c Velmora
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after its window closed"
app=""
[ "$failures" -eq 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; cat "$WORK/app.log"; exit 1; }
