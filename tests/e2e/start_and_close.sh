#!/usr/bin/env bash
# Starts the real program under Xvfb with a window manager, checks that its window shows the
# start page, closes it the way a user does and checks the exit code and the preference files.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --tools "Xvfb openbox wmctrl xdotool import convert" --built ""
# A first start: a home with nothing of the program's in it yet.
prepare_home home
export "${home_env[@]}"

start_desktop

"$PROGRAM" >"$WORK/app.log" 2>&1 & app=$!

win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  kill -0 "$app" 2>/dev/null || { echo "the program ended before its window showed"; cat "$WORK/app.log"; exit 1; }
  sleep 0.1
done
[ -n "$win" ] || { echo "no window titled Velmora"; cat "$WORK/app.log"; kill "$app"; exit 1; }
sleep 1.5 # the start page's first frames

geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry"
import -window root "$WORK/screen.png"
# The start page, and after its hand-over the main page's bars, show the theme colour (0x3498DB)
# with white text on it.
blue=$(convert "$WORK/screen.png" -fill black +opaque '#3498DB' -fill white -opaque '#3498DB' -format '%[fx:mean]' info:)
white=$(convert "$WORK/screen.png" -fuzz 10% -fill black +opaque white -fill white -opaque white -format '%[fx:mean]' info:)
echo "theme-colour share: $blue, white share: $white"
ok=1
awk -v b="$blue" 'BEGIN { exit !(b > 0.02) }' || { echo "FAIL: the theme colour is missing from the window"; ok=0; }
awk -v w="$white" 'BEGIN { exit !(w > 0.0005) }' || { echo "FAIL: no text on the start page"; ok=0; }

wmctrl -c Velmora
code=""
# On a loaded machine the close and its clean-up can take several seconds.
for _ in $(seq 300); do
  if ! kill -0 "$app" 2>/dev/null; then wait "$app"; code=$?; break; fi
  sleep 0.1
done
[ -n "$code" ] || { echo "FAIL: the program did not exit after the window was closed"; kill -9 "$app"; exit 1; }
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; cat "$WORK/app.log"; ok=0; }

config="$XDG_DATA_HOME/Velmora/Velmora/Velmora.config"
[ -s "$config" ] || { echo "FAIL: $config is missing or empty"; ok=0; }
[ -s "$config.backup" ] || { echo "FAIL: $config.backup is missing or empty"; ok=0; }
[ "$ok" -eq 1 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
