#!/usr/bin/env bash
# Runs the real program with one catalogue change waiting on the local service for the book it
# shows at start. The update that starts with the main page reloads that book's list: ">" pages
# to the changed score under its new title, and "目录" still lists the book's scores.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more curl

start_desktop

start_local_service --control
echo "local service at $url"
control catalogue '{"op":"putImage","id":1002,"name":"春日来赞美新"}' | grep -q '春日来赞美新' ||
  fail "the catalogue change was not taken"

shown_title() { grep -o 'ImageView ListenableBuilder [^ ]*' "$WORK/first/app.log" | tail -1 | awk '{ print $3 }'; }

start_app first ',"BookName":"晨星诗歌"'
wait_for_score "$WORK/1-main.png" 0.01 || fail "the first score is not drawn"
first_title=$(shown_title)
echo "first score: $first_title"
# The update runs beside the first score; its reload of the book is not waited for.
sleep 2

# ">" sits left of the lyrics and mode buttons at the toolbar's end (40 each, margin 4), in
# front of the 280-wide tab box.
click $((ww - 280 - 104)) 23 1.5
shot 2-next
next_title=$(shown_title)
echo "after \">\": $next_title"
[ "$next_title" = "春日来赞美新" ] || fail "\">\" did not show score 2 under its changed title ($next_title)"

# "目录": the book's numbers are listed.
click $((ww - 220)) 23
shot 3-index
rows=$(mean "$WORK/3-index.png" "$wx" $((wy + 120)) 320 300)
above 0.97 "$rows" || fail "the catalogue index lists no scores ($rows)"

stop_app || fail "the program did not close"
e2e_end
