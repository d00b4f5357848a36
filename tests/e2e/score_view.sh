#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb: the start
# page, the main page with the default score, the number pad (a number with variant letters
# and its chooser, then a plain number), the narrow layout at 600 px and the dark theme with the
# score inverted. Screenshots stay in the work folder; the checks read their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"

start_desktop

# The local service serves the sample catalogue and its score images on a port of its own.
start_local_service
echo "local service at $url"

# --- light theme, wide window --------------------------------------------------------------
start_app light
import -window root "$WORK/1-start.png"
start_share=$(theme_share "$WORK/1-start.png" "$wx" "$wy" "$ww" "$wh")
echo "first frame: theme colour share $start_share (the start page fills the window with it)"

wait_for_score "$WORK/2-default-score.png" 0.01 || fail "the default score is not drawn"
top=$(theme_share "$WORK/2-default-score.png" "$wx" "$wy" "$ww" 46)
above "$top" 0.6 || fail "no toolbar in the theme colour on the main page ($top)"
light=$(mean "$WORK/2-default-score.png" "$((wx + 100))" "$((wy + 120))" 600 400)
echo "default score: light page brightness $light"
above "$light" 0.75 || fail "the score page is not light ($light)"

open_number_pad || fail "the number pad did not open"
xdotool type --delay 80 12
sleep 0.3
import -window root "$WORK/3-number-pad.png"
xdotool key Return
sleep 0.8
import -window root "$WORK/4-chooser.png"
# The chooser is a sheet inside the main window, 280 wide and centred: title bar 40, padding 5,
# three rows of 50 and the button bar 40, so the middle of row two (12a) is the window's middle.
chooser_top=$((wy + (wh - 240) / 2))
chooser_bar=$(theme_share "$WORK/4-chooser.png" $((wx + ww / 2 - 130)) "$chooser_top" 260 40)
if above "$chooser_bar" 0.6; then
  xdotool mousemove --window "$win" $((ww / 2)) $((wh / 2)) click 1
else
  fail "no chooser for number 12 with its variants ($chooser_bar)"
fi
sleep 0.3
wait_for_score "$WORK/5-score-12a.png" 0.01 || fail "the chosen score 12a is not drawn"
grep -q "ImageView ListenableBuilder 生命轻轻唱" "$WORK/light/app.log" || fail "score 12a was not shown"

# A plain number and Enter: the score changes.
xdotool mousemove --window "$win" "$number_x" 23 click 1
sleep 0.8
xdotool type --delay 80 25
xdotool key Return
sleep 0.3
wait_for_score "$WORK/6-score-25.png" 0.01 || fail "score 25 is not drawn"
grep -q "ImageView ListenableBuilder 喜乐在我心" "$WORK/light/app.log" || fail "score 25 was not shown"

# --- narrow window: the tab bar gets a bar of its own under the score ----------------------
xdotool windowsize "$win" 600 700
sleep 1.2
client_geometry
import -window root "$WORK/7-narrow.png"
bottom=$(theme_share "$WORK/7-narrow.png" "$wx" $((wy + wh - 46)) "$ww" 46)
top=$(theme_share "$WORK/7-narrow.png" "$wx" "$wy" "$ww" 46)
echo "narrow: top bar $top, bottom bar $bottom"
above "$bottom" 0.6 || fail "the narrow layout has no tab bar below the score ($bottom)"
above "$top" 0.6 || fail "the narrow layout has no toolbar on top ($top)"
narrow_score=$(dark_share "$WORK/7-narrow.png" "$wx" $((wy + 60)) "$((ww - 20))" $((wh - 120)))
above "$narrow_score" 0.01 || fail "the score is not drawn at 600 px ($narrow_score)"
stop_app; code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
config="$WORK/light/.local/share/Velmora/Velmora/Velmora.config"
grep -q '"SongNo":25' "$config" || fail "the position was not stored"
grep -q '"WindowWidth":600.0' "$config" || fail "the window size was not stored as a real number"

# --- dark theme: the score is inverted and the page is dark -----------------------------------
start_app dark ',"ThemeType":2'
for _ in $(seq 60); do grep -q "^image size" "$WORK/dark/app.log" && break; sleep 0.25; done
sleep 0.5
import -window root "$WORK/8-dark.png"
dark=$(mean "$WORK/8-dark.png" "$((wx + 100))" "$((wy + 120))" 600 400)
echo "dark theme: page brightness $dark"
above "$light" "$dark" || fail "inversion did not darken the score"
above 0.4 "$dark" || fail "the inverted score is not dark ($dark)"
stop_app || fail "the dark run did not end cleanly"

e2e_end
