#!/usr/bin/env bash
# Starts the real program under Xvfb and openbox with a stored window size larger than the
# screen: the whole window, its frame included, must lie inside the screen, so the bottom of the
# page is not pushed off it.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "xprop" --built ""
start_desktop 1280x800
prepare_home home
mkdir -p "$home/.local/share/Velmora/Velmora"
echo '{"WindowWidth":3000.0,"WindowHeight":2000.0}' >"$home/.local/share/Velmora/Velmora/Velmora.config"
launch_app
# The window manager frames the window after it shows; give the fit its turn.
sleep 2.5
stop_on_sanitizer_report
client_geometry
# The frame's widths as the window manager tells them: left, right, top, bottom.
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | grep -o '[0-9][0-9, ]*$' | tr -d ',')
fx=$((wx - left)); fy=$((wy - top)); fw=$((ww + left + right)); fh=$((wh + top + bottom))
echo "frame ${fw}x${fh}+${fx}+${fy}, client ${ww}x${wh}+${wx}+${wy}"
import -window root "$WORK/window.png"
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] || fail "the frame starts off the screen"
[ $((fx + fw)) -le 1280 ] || fail "the frame ends $((fx + fw - 1280)) px right of the screen"
[ $((fy + fh)) -le 800 ] || fail "the frame ends $((fy + fh - 800)) px below the screen"
[ $((wy + wh)) -le 800 ] || fail "the page ends $((wy + wh - 800)) px below the screen"
# The window uses the screen it has: it is not shrunk far below it either.
[ "$wh" -ge 700 ] || fail "the page is only $wh px high"
stop_app || fail "the program did not close cleanly"
e2e_end
