#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts it the way the desktop does: through
# its menu entry with gio, from another working folder, with only prefix/bin on the PATH and
# no library path. The window must map with its class and icon, show the start page, then the
# main page with the score.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "xprop gio" --built service
mkdir -p "$WORK/elsewhere"
unset LD_LIBRARY_PATH
# The desktop starts the program, so its process is known only once its window shows.
app=""
at_exit '[ -n "$app" ] && kill "$app" 2>/dev/null'

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; exit 1; }
[ -L "$PREFIX/bin/velmora" ] || fail "bin/velmora is not a link"
for unwanted in sample-content tests tools; do
  [ -z "$(find "$PREFIX" -name "$unwanted*" -print -quit)" ] || fail "$unwanted was installed"
done

start_desktop

start_local_service

prepare_home home
write_config
(cd "$WORK/elsewhere" && env "${home_env[@]}" XDG_DATA_DIRS="$PREFIX/share" \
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

client_geometry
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
[ "$failures" -eq 0 ] || cat "$WORK/app.log"
e2e_end
