#!/usr/bin/env bash
# Runs the real program on a data folder of real size (the sample library and 20,000 more files
# in 50 book folders) against the local service under Xvfb: "设置" -> "更改" picks a new folder in
# the file dialog, "移动数据" moves the data while the sheet counts the files moved and the window
# keeps answering, and every file ends in the new folder with its bytes. Screenshots stay in the
# work folder; the checks read their pixels and the two folders.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"

start_desktop
start_local_service
echo "local service at $url"

prepare_home move
OLD="$home/Documents/Velmora"
NEW="$home/新的位置"
mkdir -p "$NEW"
# Fifty book folders of 400 small files, each file's bytes naming it.
for b in $(seq -w 1 50); do
  mkdir -p "$OLD/书$b"
  for f in $(seq -w 1 400); do printf '书%s/%s.jpg' "$b" "$f" >"$OLD/书$b/$f.jpg"; done
done
write_config "$(local_hosts)"',"UsedNotes":"<100><101><102><103><104><105><106><108>"'
launch_app
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
before=$(find "$OLD" -type f | wc -l)
echo "data folder: $before files"

open_side_menu 2-menu || fail "the side menu does not open"
click 257 23 1.2
shot 3-settings
# "存储位置"'s "更改", then the new folder typed into the file dialog.
click 271 160 2
shot 4-dialog
xdotool type --delay 20 "$NEW"; xdotool key Return; sleep 1.5
shot 5-confirm
# The sheet over the window's middle: its title bar in the theme colour, then the message.
sheet=$(theme_share "$WORK/5-confirm.png" $((wx + 380)) $((wy + 275)) 240 30)
echo "confirm sheet: title share $sheet"
above "$sheet" 0.6 || fail "no confirmation sheet after the folder was chosen ($sheet)"
# Under the message, where the count line comes, the sheet is blank before the move.
line_before=$(dark_share "$WORK/5-confirm.png" $((wx + 365)) $((wy + 378)) 200 14)

# "移动数据", then screenshots as fast as they come while the move runs.
click 430 410 0
for i in $(seq -w 1 12); do import -window root "$WORK/6-moving-$i.png"; done
counted=0
counts=""
for i in $(seq -w 1 12); do
  line=$(dark_share "$WORK/6-moving-$i.png" $((wx + 365)) $((wy + 379)) 200 14)
  if above "$line" 0.03; then
    counted=$((counted + 1))
    counts="$counts $(mean "$WORK/6-moving-$i.png" $((wx + 365)) $((wy + 379)) 200 14)"
  fi
done
distinct=$(tr ' ' '\n' <<<"$counts" | grep . | sort -u | wc -l)
echo "count line: blank share $line_before before, shown in $counted shots, $distinct different"
above 0.01 "$line_before" || fail "the sheet has a line under its message before the move ($line_before)"
above "$counted" 0 || fail "no shot shows the count of files moved"
# The count changed on screen while the files moved: the window kept painting.
above "$distinct" 1 || fail "the count line was painted once only ($distinct)"

for _ in $(seq 60); do
  [ -d "$OLD" ] || break
  sleep 0.5
done
sleep 1
shot 7-moved
moved=$(find "$NEW" -type f | wc -l)
echo "after the move: old folder $([ -d "$OLD" ] && echo stays || echo gone), $moved files in the new one"
[ -d "$OLD" ] && fail "the old data folder stays"
[ "$moved" -eq "$before" ] || fail "$moved of $before files reached the new folder"
[ "$(cat "$NEW/书37/205.jpg")" = "书37/205.jpg" ] || fail "a moved file lost its bytes"
gone=$(theme_share "$WORK/7-moved.png" $((wx + 380)) $((wy + 275)) 240 30)
above 0.1 "$gone" || fail "the sheet stays after the move ($gone)"
grep -q "\"Root\":\"$NEW\"" "$home/.local/share/Velmora/Velmora/Velmora.config" ||
  fail "the new folder is not the data folder in the preferences"
stop_app || fail "the program did not end cleanly"

e2e_end
