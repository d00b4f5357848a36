#!/usr/bin/env bash
# Runs the real program under Xvfb with a preferences file that names a faulty score image: the
# guard's sheet must show inside the main window over the dimmed start page, hold the focus and
# take the click on "删除"; the file goes, the start goes on to the main page with the default
# score and the error keys are spent. Screenshots stay in the work folder.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"
start_desktop
start_local_service
# The rows (window coordinates) of a one-pixel column that show the undimmed theme colour.
theme_rows() {
  convert "$1" -crop "1x$4+$2+$3" +repage txt:- | awk -F'[,:]' '/#3498DB/ { print $2 }'
}

prepare_home home
data="$home/Documents/Velmora"
mkdir -p "$data"
faulty="$data/faulty.jpg"
convert -size 20x20 xc:white "$faulty"
write_config ",\"ErrorImagePath\":\"$faulty\",\"ErrorCount\":1"
APP_ENV=("XDG_DOCUMENTS_DIR=$home/Documents")
launch_app

# The sheet is 280 wide in the middle of the window; its two bars are in the theme colour, and
# "删除" takes the left half of the lower bar. The start page around it is dimmed.
column_x=$((wx + ww / 2 - 70))
rows=""
for _ in $(seq 80); do
  import -window root "$WORK/1-sheet.png"
  rows=$(theme_rows "$WORK/1-sheet.png" "$column_x" "$wy" "$wh")
  [ "$(wc -l <<<"$rows")" -gt 60 ] && break
  sleep 0.1
done
sleep 0.4 # slid in
import -window root "$WORK/1-sheet.png"
rows=$(theme_rows "$WORK/1-sheet.png" "$column_x" "$wy" "$wh")
[ "$(wc -l <<<"$rows")" -gt 60 ] || { fail "no sheet in the middle of the main window"; }
windows=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "the sheet is a window of its own ($windows windows)"
corner=$(convert "$WORK/1-sheet.png" -crop "40x40+$((wx + 10))+$((wy + 10))" +repage -format '%[fx:mean.b]' info:)
echo "dimmed start page: blue $corner (0.86 undimmed)"
above 0.6 "$corner" || fail "the start page beneath the sheet is not dimmed ($corner)"
# The sheet took the focus: Tab moves within it and Escape would close it, so a click is the answer.
bottom=$(tail -1 <<<"$rows")
click_y=$((bottom - 20))
xdotool mousemove "$column_x" $((wy + click_y)) click 1
for _ in $(seq 60); do [ -e "$faulty" ] || break; sleep 0.1; done
[ -e "$faulty" ] && fail "\"删除\" did not delete the faulty image"
shown=0
for _ in $(seq 60); do
  import -window root "$WORK/2-main.png"
  share=$(dark_share "$WORK/2-main.png" "$wx" $((wy + 60)) "$((ww - 20))" "$((wh - 120))")
  light=$(mean "$WORK/2-main.png" "$((wx + 100))" "$((wy + 120))" 600 400)
  if above "$share" 0.01 && above "$light" 0.75; then shown=1; break; fi
  sleep 0.25
done
[ "$shown" -eq 1 ] || fail "the start did not go on to the main page with a score"

wmctrl -c Velmora
code=""
for _ in $(seq 100); do
  if ! kill -0 "$app" 2>/dev/null; then wait "$app"; code=$?; break; fi
  sleep 0.1
done
[ -n "$code" ] || { fail "the program did not exit"; kill -9 "$app"; }
[ "${code:-1}" -eq 0 ] || fail "exit code $code"
config="$home/.local/share/Velmora/Velmora/Velmora.config"
grep -q '"ErrorImagePath":""' "$config" || fail "the error keys were not spent: $(cat "$config")"
e2e_end
