#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb, sound on a
# private PulseAudio null sink: the words view in place of a score, then the wide player while a
# song with timed lyrics plays, twice, so the lit line has moved on; then, logged in, the LRC task
# page and the LRC editor on a picked song. Screenshots stay in the work folder; the checks read
# their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "curl sqlite3" --built "service samples audio"

start_sound || { echo "SKIP: no sound server can start here"; exit 77; }

start_desktop

start_local_service --control
echo "local service at $url"

# --- the words view -------------------------------------------------------------------------
start_app lyrics ',"ShowPlay":true' "$(local_hosts)"
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
# The number pad shows score 1, whose words are in the sample library.
open_number_pad || fail "the number pad did not open"
xdotool type --delay 80 1
xdotool key Return
sleep 0.5
wait_for_score "$WORK/2-score-1.png" 0.01 || fail "score 1 is not drawn"

# The words button stands right of the paging arrows: it swaps the score for its words.
xdotool mousemove --window "$win" $((number_x + 89)) 23 click 1
# The words stand in lines at the left; the right of the page, where staves would run, is empty.
words_shown() {
  words_ink=$(dark_share "$1" "$((wx + 10))" $((wy + 100)) 200 180)
  right_ink=$(dark_share "$1" "$((wx + 400))" $((wy + 60)) "$((ww - 420))" $((wh - 160)))
  page=$(mean "$1" "$((wx + 10))" $((wy + 60)) "$((ww - 20))" $((wh - 160)))
  above "$words_ink" 0.03 && above 0.002 "$right_ink" && above "$page" 0.85
}
shot_until 3-words 15 words_shown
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
# With "ShowPlay" the full player opens as the song starts. Its first line is lit from 4 s into
# the song, the next from 10.4 s: the shots wait for the song, however late it starts here.
column_x=$((wx + ww - 320)); column_y=$((wy + 50)); column_h=$((wh - 260))
column_of() { convert "$1" -crop "320x${column_h}+${column_x}+${column_y}" +repage "$2"; }
changed_pixels() { compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1; }
# A lit line that has settled: the column looks as in the shot before.
first_lit() {
  first=$(theme_share "$1" "$column_x" "$column_y" 320 "$column_h")
  column_of "$1" "$WORK/6-column.png"
  local still; still=$(changed_pixels "$WORK/6-column.png" "$WORK/6-previous.png")
  cp "$WORK/6-column.png" "$WORK/6-previous.png"
  above "$first" 0.001 && [[ "${still%% *}" =~ ^[0-9]+$ ]] && above 200 "${still%% *}"
}
convert -size "320x${column_h}" xc:black "$WORK/6-previous.png"
shot_until 6-first-line 40 first_lit
moved_on() {
  second=$(theme_share "$1" "$column_x" "$column_y" 320 "$column_h")
  column_of "$1" "$WORK/7-column.png"
  moved=$(changed_pixels "$WORK/6-column.png" "$WORK/7-column.png")
  above "$second" 0.001 && [[ "${moved%% *}" =~ ^[0-9]+$ ]] && above "${moved%% *}" 200
}
shot_until 7-second-line 20 moved_on
echo "lit line in the theme colour: $first, then $second"
above "$first" 0.001 || fail "no lyric line is lit in the theme colour ($first)"
above "$second" 0.001 || fail "no lyric line is lit after the next stamp ($second)"
echo "lyrics column pixels changed: $moved"
[[ "${moved%% *}" =~ ^[0-9]+$ ]] && above "${moved%% *}" 200 || fail "the lit line did not move ($moved)"
stop_app || fail "the program did not end on the window's close"

# --- logged in with a bound account: the LRC task page and the editor ------------------------
control account '{"loginName":"lrc","password":"pw123456"}' | grep -q '"loginName":"lrc"' || fail "no account made"
# "Lrc编辑" asks for a bound account: a phone number binds it.
sqlite3 "$WORK/service.db" "update accounts set phoneNumber='13800000000' where loginName='lrc'"
# No session bus: the login is not offered to a keyring that would ask for a password.
APP_ENV=("DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus")
start_app editor "$(local_hosts)"
wait_for_score "$WORK/8-score.png" 0.01 || fail "the default score is not drawn"
open_side_menu 8-menu
log_in lrc pw123456
# The account panel's back arrow, then the side menu again, and its "Lrc编辑".
click 17 23 1
click 17 23 1.2
click $(menu_entry Lrc编辑) 1
# The page takes the width left of the editor (320 at the right), which the first row opened.
page_w=$((ww - 320))
task_page_shown() {
  task_bar=$(theme_share "$1" "$wx" "$wy" "$page_w" 46)
  task_rows=$(dark_share "$1" "$((wx + 4))" $((wy + 70)) 280 200)
  task_score=$(dark_share "$1" "$((wx + 310))" $((wy + 60)) $((page_w - 320)) $((wh - 120)))
  task_tabs=$(theme_share "$1" "$wx" $((wy + wh - 46)) 300 46)
  editor=$(mean "$1" "$((wx + page_w + 10))" $((wy + 60)) 300 $((wh - 140)))
  above "$task_bar" 0.6 && above "$task_rows" 0.01 && above "$task_score" 0.01 && above "$task_tabs" 0.6 &&
    above "$editor" 0.85
}
shot_until 9-task-page 20 task_page_shown
echo "task page: bar $task_bar, rows ink $task_rows, score ink $task_score, tabs $task_tabs; editor brightness $editor"
above "$task_bar" 0.6 || fail "no task page bar in the theme colour ($task_bar)"
above "$task_rows" 0.01 || fail "the task page lists no songs ($task_rows)"
above "$task_score" 0.01 || fail "the task page shows no score beside the list ($task_score)"
above "$task_tabs" 0.6 || fail "no list tabs in the theme colour ($task_tabs)"
above "$editor" 0.85 || fail "the LRC editor is not open at the right ($editor)"
# Another row: its score and its song in the editor.
click 100 116 1
convert "$WORK/9-task-page.png" -crop "$((page_w - 320))x$((wh - 120))+$((wx + 310))+$((wy + 60))" +repage "$WORK/9-score.png"
row_picked() {
  convert "$1" -crop "$((page_w - 320))x$((wh - 120))+$((wx + 310))+$((wy + 60))" +repage "$WORK/10-score.png"
  changed=$(compare -metric AE -fuzz 6% "$WORK/9-score.png" "$WORK/10-score.png" null: 2>&1)
  title_ink=$(dark_share "$1" "$((wx + page_w + 80))" "$wy" 180 46)
  [[ "${changed%% *}" =~ ^[0-9]+$ ]] && above "${changed%% *}" 500 && above "$title_ink" 0.02
}
shot_until 10-editor 20 row_picked
echo "picked row: score pixels changed $changed, editor title ink $title_ink"
[[ "${changed%% *}" =~ ^[0-9]+$ ]] && above "${changed%% *}" 500 || fail "the pick did not show its score ($changed)"
above "$title_ink" 0.02 || fail "the editor shows no song title ($title_ink)"
stop_app || fail "the program did not end cleanly"

e2e_end
