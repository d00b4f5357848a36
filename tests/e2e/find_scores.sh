#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb and finds
# scores: the book chooser (a pick changes title and score; at 600 px it hides the chooser, at
# 1000 it stays), the search by a title word and a lyric word, and the catalogue index with
# its stroke tab and "更换歌本". Screenshots stay in the work folder; the checks read their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"

start_desktop

start_local_service
echo "local service at $url"

shown_title() { grep -o 'ImageView ListenableBuilder [^ ]*' "$WORK/$1/app.log" | tail -1 | awk '{ print $3 }'; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-0.8}"; }

start_app wide
wait_for_score "$WORK/1-main.png" 0.01 || fail "the default score is not drawn"
first_title=$(shown_title wide)
echo "first score: $first_title"

# The book title opens "选择歌本".
click 80 23
import -window root "$WORK/2-chooser.png"
chooser_bar=$(theme_share "$WORK/2-chooser.png" "$wx" "$wy" 320 46)
above "$chooser_bar" 0.6 || fail "the chooser's title bar is not drawn ($chooser_bar)"

# A pick at 1000 px shows the book's first score and leaves the chooser open.
click 60 155 1.5
import -window root "$WORK/3-picked-wide.png"
second_title=$(shown_title wide)
echo "after the pick: $second_title"
[ -n "$second_title" ] && [ "$second_title" != "$first_title" ] || fail "the score did not change with the book"
chooser_bar=$(theme_share "$WORK/3-picked-wide.png" "$wx" "$wy" 320 46)
above "$chooser_bar" 0.6 || fail "the chooser closed after a pick at 1000 px ($chooser_bar)"
grep -q '"BookName":"溪水旁"' "$WORK/wide/.local/share/Velmora/Velmora/Velmora.config" 2>/dev/null ||
  grep -q '溪水旁' "$WORK/wide/app.log" || fail "the book was not switched"

# "搜索": a title word, Enter, then the first hit opens its score. The field takes the typing only
# once the panel has slid in and focused it, which a slow (sanitizer) build takes a while to do.
click $((ww - 252)) 23 1.5
click 100 66 0.6
xdotool type --delay 60 "小唱"
xdotool key Return
sleep 1
import -window root "$WORK/4-search-title.png"
rows=$(mean "$WORK/4-search-title.png" "$wx" $((wy + 125)) 320 300)
above 0.97 "$rows" || fail "no hits listed for a title word ($rows)"
click 150 145 1.5
[ "$(shown_title wide)" = "春日小唱" ] || fail "the first title hit was not opened ($(shown_title wide))"

# A lyric word: "歌词", a new term, Enter; the hit opens its score.
click 96 100 0.3
click 100 66 0.2
xdotool key ctrl+a BackSpace
xdotool type --delay 60 "浪花"
xdotool key Return
sleep 1.5
import -window root "$WORK/5-search-lyrics.png"
rows=$(mean "$WORK/5-search-lyrics.png" "$wx" $((wy + 125)) 320 300)
above 0.97 "$rows" || fail "no hits listed for a lyric word ($rows)"
click 150 145 1.5
[ "$(shown_title wide)" = "安息如溪流" ] || fail "the first lyric hit was not opened ($(shown_title wide))"

# "目录": the numbers of the book, then the stroke groups, then "更换歌本" opens the chooser.
click $((ww - 220)) 23
import -window root "$WORK/6-index.png"
rows=$(mean "$WORK/6-index.png" "$wx" $((wy + 120)) 320 300)
above 0.97 "$rows" || fail "the catalogue index lists no scores ($rows)"
click 120 61
import -window root "$WORK/7-strokes.png"
strip=$(theme_share "$WORK/7-strokes.png" $((wx + 280)) $((wy + 120)) 40 200)
above "$strip" 0.5 || fail "the stroke tab has no index strip ($strip)"
click 280 23 1
import -window root "$WORK/8-change-book.png"
marker=$(theme_share "$WORK/8-change-book.png" "$wx" $((wy + 76)) 5 160)
above "$marker" 0.05 || fail "更换歌本 did not open the chooser ($marker)"

# At 600 px a pick hides the chooser.
xdotool windowsize "$win" 600 700
sleep 1.2
client_geometry
import -window root "$WORK/9-narrow-chooser.png"
# The current book's row carries a marker in the theme colour at the chooser's left edge.
marker=$(theme_share "$WORK/9-narrow-chooser.png" "$wx" $((wy + 76)) 5 160)
above "$marker" 0.05 || fail "the chooser is not shown at 600 px ($marker)"
click 60 155 1.5
import -window root "$WORK/10-narrow-picked.png"
marker=$(theme_share "$WORK/10-narrow-picked.png" "$wx" $((wy + 76)) 5 160)
above 0.02 "$marker" || fail "the chooser stayed open after a pick at 600 px ($marker)"
[ "$(shown_title wide)" = "海边小唱" ] || fail "the narrow pick did not show the book's first score"
stop_app || fail "the program did not end cleanly"

e2e_end
