#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb, sound on a
# private PulseAudio null sink: the words view in place of a score, then the wide player while a
# song with timed lyrics plays, twice, so the lit line has moved on. Screenshots stay in the work
# folder; the checks read their pixels.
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
[ -f "$BUILD/data/sample-content/music/51003.mp3" ] || { echo "SKIP: the sample audio is not made"; exit 77; }
rm -rf "$WORK"; mkdir -p "$WORK"
unset QT_QPA_PLATFORM
source "$(dirname "$0")/support/desktop.sh"

pids=()
pulse_dir="$WORK/pulse"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  bash "$SOURCE/tests/support/pulse-null-sink.sh" stop "$pulse_dir" >/dev/null 2>&1
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$pulse_dir"
pulse_line=$(bash "$SOURCE/tests/support/pulse-null-sink.sh" start "$pulse_dir" 2>"$WORK/pulse.log") ||
  { echo "SKIP: no sound server can start here"; exit 77; }
export "${pulse_line?}"

start_desktop

start_local_service
echo "local service at $url"

# --- the words view -------------------------------------------------------------------------
start_app lyrics ',"ShowPlay":true'
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
# The number pad shows score 1, whose words are in the sample library.
pad=""
for offset in 154 114; do
  number_x=$((ww - 280 - offset))
  xdotool mousemove --window "$win" "$number_x" 23 click 1
  sleep 0.8
  pad=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -v "^$win$" | tail -1)
  [ -n "$pad" ] && break
done
[ -n "$pad" ] || fail "the number pad did not open"
xdotool type --delay 80 1
xdotool key Return
sleep 0.5
wait_for_score "$WORK/2-score-1.png" 0.01 || fail "score 1 is not drawn"

# The words button stands right of the paging arrows: it swaps the score for its words.
xdotool mousemove --window "$win" $((number_x + 89)) 23 click 1
sleep 1.5
import -window root "$WORK/3-words.png"
# The words stand in lines at the left; the right of the page, where staves would run, is empty.
words_ink=$(dark_share "$WORK/3-words.png" "$((wx + 10))" $((wy + 100)) 200 180)
right_ink=$(dark_share "$WORK/3-words.png" "$((wx + 400))" $((wy + 60)) "$((ww - 420))" $((wh - 160)))
page=$(mean "$WORK/3-words.png" "$((wx + 10))" $((wy + 60)) "$((ww - 20))" $((wh - 160)))
echo "words view: ink $words_ink at the left, $right_ink at the right, page brightness $page"
above "$words_ink" 0.03 || fail "the words view shows no words ($words_ink)"
above 0.002 "$right_ink" || fail "the words view still shows the score ($right_ink)"
above "$page" 0.85 || fail "the words view is not a light page ($page)"
xdotool mousemove --window "$win" $((number_x + 89)) 23 click 1
sleep 0.5
wait_for_score "$WORK/4-score-again.png" 0.01 || fail "the score did not come back"

# Score 3 has a song with timed lyrics.
xdotool mousemove --window "$win" "$number_x" 23 click 1
sleep 0.8
xdotool type --delay 80 3
xdotool key Return
sleep 0.5
wait_for_score "$WORK/4-score-3.png" 0.01 || fail "score 3 is not drawn"

# --- the wide player with timed lyrics -----------------------------------------------------
# "播放" is the last tab of the bar, at its right end.
xdotool mousemove --window "$win" $((ww - 20)) 23 click 1
sleep 1.5
import -window root "$WORK/5-playing.png"
# With "ShowPlay" the full player opens as the song starts.
sleep 4
import -window root "$WORK/6-first-line.png"
sleep 7
import -window root "$WORK/7-second-line.png"
column_x=$((wx + ww - 320)); column_y=$((wy + 50)); column_h=$((wh - 260))
first=$(theme_share "$WORK/6-first-line.png" "$column_x" "$column_y" 320 "$column_h")
second=$(theme_share "$WORK/7-second-line.png" "$column_x" "$column_y" 320 "$column_h")
echo "lit line in the theme colour: $first, then $second"
above "$first" 0.001 || fail "no lyric line is lit in the theme colour ($first)"
above "$second" 0.001 || fail "no lyric line is lit after the next stamp ($second)"
convert "$WORK/6-first-line.png" -crop "320x${column_h}+${column_x}+${column_y}" +repage "$WORK/6-column.png"
convert "$WORK/7-second-line.png" -crop "320x${column_h}+${column_x}+${column_y}" +repage "$WORK/7-column.png"
moved=$(compare -metric AE -fuzz 6% "$WORK/6-column.png" "$WORK/7-column.png" null: 2>&1)
echo "lyrics column pixels changed: $moved"
[[ "${moved%% *}" =~ ^[0-9]+$ ]] && above "${moved%% *}" 200 || fail "the lit line did not move ($moved)"
stop_app || fail "the program did not end on the window's close"

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed"
exit 1
