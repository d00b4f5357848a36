#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb: the side
# menu's "数据下载" fetches the score images, songs and accompaniments of one sample book while the
# service answers the first images slowly, so the progress box shows; "停止下载" stops after the
# current file, "开始下载" goes on, and every file of the book ends in the data folder with the
# service's bytes. Screenshots stay in the work folder; the checks read their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "sqlite3 cmp"

# share of clearly blue pixels (the filled part of a progress bar) in a region
blue_share() { convert "$1" -crop "$4x$5+$2+$3" +repage -fx '(b - r) > 0.3 ? 1 : 0' -format '%[fx:mean]' info:; }

start_desktop
# The first twelve score images come slowly, so the run takes a while and can be stopped.
start_local_service --fault '/download/image=slow:700@12'
echo "local service at $url"

start_app dl
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
HOME_DIR="$WORK/dl"
DATA="$HOME_DIR/Documents/Velmora"
BOOK="远方的灯"
BOOKS_DB="$HOME_DIR/.local/share/Velmora/Velmora/.db/books.db"
[ -f "$BOOKS_DB" ] || fail "no books.db at $BOOKS_DB"

# The side menu (its header at the left of the bar), then "数据下载" beside "用户中心".
open_side_menu 2-menu 150 110
click $(menu_entry 数据下载) 2
shot 3-panel
panel_bar=$(theme_share "$WORK/3-panel.png" "$wx" "$wy" 320 46)
list_text=$(dark_share "$WORK/3-panel.png" $((wx + 5)) $((wy + 95)) 300 270)
echo "download panel: title bar $panel_bar, list text $list_text"
above "$panel_bar" 0.6 || fail "no download panel title bar in the theme colour ($panel_bar)"
above "$list_text" 0.02 || fail "the download panel lists no books ($list_text)"

# The third book's row: its name, then "歌谱(…)", "歌曲(…)" and "伴奏(…)".
ROW_Y=280
for x in 26 121 216; do click $x $ROW_Y 0.4; done
shot 4-chosen
checked=$(theme_share "$WORK/4-chosen.png" $((wx + 16)) $((wy + ROW_Y - 10)) 220 20)
echo "chosen options: theme share $checked"
above "$checked" 0.03 || fail "the three options of $BOOK do not show as chosen ($checked)"

count_files() { find "$DATA/$BOOK/歌谱" "$DATA/music" -type f -not -name '*.part' 2>/dev/null | wc -l; }
images=$(sqlite3 "$BOOKS_DB" "select count(*) from Image i join Book b on b.id=i.bookid where b.name='$BOOK' and i.id>0")
audio_ids=$(sqlite3 "$BOOKS_DB" "select gid from Image i join Book b on b.id=i.bookid where b.name='$BOOK' and gid>0
  union all select bid from Image i join Book b on b.id=i.bookid where b.name='$BOOK' and bid>0")
audio=$(wc -w <<<"$audio_ids")
total=$((images + audio))
echo "$BOOK: $images score images, $audio audio files"

# "开始下载" (the full-width button at the panel's foot; the start tip may cover its right half).
START_X=90; START_Y=$((wh - 23))
click $START_X $START_Y 4
shot 5-running
# The framed box over the button shows the status and, under the caption, the progress bar.
box_text=$(dark_share "$WORK/5-running.png" $((wx + 12)) $((wy + wh - 140)) 200 90)
bar_fill=$(blue_share "$WORK/5-running.png" $((wx + 12)) $((wy + wh - 70)) 296 12)
echo "running: box text $box_text, bar $bar_fill, files $(count_files)"
above "$box_text" 0.02 || fail "no progress box while downloading ($box_text)"
above "$bar_fill" 0.01 || fail "the progress bar shows no progress ($bar_fill)"

# "停止下载": the worker ends after its file and the box goes.
click $START_X $START_Y 2
stopped=$(count_files)
sleep 1.5
shot 6-stopped
box_after=$(dark_share "$WORK/6-stopped.png" $((wx + 12)) $((wy + wh - 140)) 200 90)
echo "stopped: files $stopped then $(count_files), box text $box_after"
[ "$(count_files)" -eq "$stopped" ] || fail "files still arrive after the stop ($stopped, then $(count_files))"
[ "$stopped" -lt "$total" ] || fail "the run ended before it could be stopped"
above 0.01 "$box_after" || fail "the progress box stays after the stop ($box_after)"

# "开始下载" again goes on until every file of the book is there.
click $START_X $START_Y 1
for _ in $(seq 120); do [ "$(count_files)" -ge "$total" ] && break; sleep 0.5; done
sleep 1
shot 7-done
echo "done: $(count_files) of $total files"
[ "$(count_files)" -eq "$total" ] || fail "$(count_files) of $total files arrived"
[ "$(find "$DATA/$BOOK/歌谱" -name '*.jpg' | wc -l)" -eq "$images" ] || fail "not every score image of $BOOK arrived"
for id in $audio_ids; do
  cmp -s "$CONTENT/music/$id.mp3" "$DATA/music/$((id / 1000))/$id.mp3" || fail "music $id differs from the service's"
done
for id in $(sqlite3 "$BOOKS_DB" "select i.id from Image i join Book b on b.id=i.bookid where b.name='$BOOK'"); do
  size=$(stat -c %s "$CONTENT/images/$id.jpg")
  find "$DATA/$BOOK/歌谱" -name '*.jpg' -size "${size}c" | grep -q . || fail "no score image of $size bytes for $id"
done
[ -z "$(find "$DATA" -name '*.part')" ] || fail "part files are left in the data folder"
# No retry prompt: the box and sheet are gone and the list is back in full.
box_done=$(dark_share "$WORK/7-done.png" $((wx + 12)) $((wy + wh - 140)) 200 90)
above 0.01 "$box_done" || fail "the progress box or a prompt stays after the run ($box_done)"
stop_app || fail "the program did not end cleanly"

e2e_end
