#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb: the songs
# panel of the shown score from the tab "歌曲", then the song-list page from a long press on it,
# a list's detail panel from its tile, and, logged in, the add-to-list sheet over the player.
# Screenshots stay in the work folder; the checks read their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "curl sqlite3"

start_desktop

start_local_service --control
echo "local service at $url"
control account '{"loginName":"duo","password":"pw123456"}' | grep -q '"loginName":"duo"' || fail "no account made"
# Public lists of another user for the page's first tab, and one of duo's own with a song in it.
for name in 晨祷 晚祷 午歌 赞美 感恩; do
  sqlite3 "$WORK/service.db" "insert into song_lists(name, description, loginName) values('$name', '$name之歌', 'ann')"
done
sqlite3 "$WORK/service.db" "insert into song_lists(name, isPrivate, loginName) values('我的诗歌', 1, 'duo')"
for list in 1 2 3 4 5 6; do
  sqlite3 "$WORK/service.db" \
    "insert into song_list_music(listId, musicId, loginName, addedAt) select $list, musicId, 'ann', 0 from music limit 3"
done

# --- the songs panel ------------------------------------------------------------------------
start_app songs
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
# The seven tabs end the top bar, 40 apart: "歌曲" is the one before "播放".
songs_x=$((ww - 60))
xdotool mousemove --window "$win" "$songs_x" 23 click 1
sleep 2
import -window root "$WORK/2-songs-panel.png"
# The side panel (320 wide at the left) has its title bar in the theme colour and light rows.
panel_bar=$(theme_share "$WORK/2-songs-panel.png" "$wx" "$wy" 320 46)
panel_body=$(mean "$WORK/2-songs-panel.png" "$wx" $((wy + 90)) 320 300)
echo "songs panel: title bar $panel_bar, body brightness $panel_body"
above "$panel_bar" 0.6 || fail "no songs panel title bar in the theme colour ($panel_bar)"
above "$panel_body" 0.8 || fail "the songs panel body is not a light list ($panel_body)"
grep -q "GET /music" "$WORK/service.log" 2>/dev/null || echo "note: the service log does not list requests"

# --- the song-list page: a long press on "歌曲" ------------------------------------------------
xdotool mousemove --window "$win" "$songs_x" 23 mousedown 1
sleep 1.2
xdotool mouseup 1
sleep 2
import -window root "$WORK/3-song-lists.png"
page_bar=$(theme_share "$WORK/3-song-lists.png" "$wx" "$wy" "$ww" 46)
page_body=$(mean "$WORK/3-song-lists.png" "$wx" $((wy + 60)) "$ww" 300)
echo "song-list page: header $page_bar, body brightness $page_body"
above "$page_bar" 0.6 || fail "no song-list header in the theme colour ($page_bar)"
above "$page_body" 0.8 || fail "the song-list page is not drawn ($page_body)"
# Lists without a cover show their names on tiles in the theme colour, in an even grid.
tiles=$(theme_share "$WORK/3-song-lists.png" "$wx" $((wy + 50)) "$ww" 120)
echo "song-list tiles: theme share $tiles"
above "$tiles" 0.2 || fail "no list tiles in the theme colour ($tiles)"

# --- a list's detail panel from its tile -----------------------------------------------------
xdotool mousemove --window "$win" 60 110 click 1
sleep 2
import -window root "$WORK/4-detail.png"
detail_head=$(theme_share "$WORK/4-detail.png" "$wx" "$wy" 320 180)
detail_rows=$(dark_share "$WORK/4-detail.png" "$((wx + 10))" $((wy + 220)) 300 150)
echo "detail panel: header $detail_head, rows ink $detail_rows"
above "$detail_head" 0.6 || fail "no detail header in the theme colour ($detail_head)"
above "$detail_rows" 0.01 || fail "the detail panel lists no songs ($detail_rows)"
stop_app || fail "the program did not end cleanly"

# --- logged in, the add-to-list sheet over the player ----------------------------------------
if [ ! -f "$CONTENT/music/51003.mp3" ]; then
  echo "note: the sample audio is not made; no player sheet"
elif ! start_sound; then
  echo "note: no sound server can start here; no player sheet"
else
  # No session bus: the login is not offered to a keyring that would ask for a password.
  APP_ENV=("DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus")
  start_app player ',"ShowPlay":true'
  wait_for_score "$WORK/5-score.png" 0.01 || fail "the default score is not drawn"
  # The side menu's "用户中心" opens the account panel; its form logs in.
  open_side_menu 5-menu
  log_in duo pw123456
  import -window root "$WORK/5-logged-in.png"
  click 17 23 1
  # Score 3 has a song; the number pad stands left of the paging arrows.
  open_number_pad || fail "the number pad did not open"
  xdotool type --delay 80 3; xdotool key Return
  sleep 0.5
  wait_for_score "$WORK/5-score-3.png" 0.01 || fail "score 3 is not drawn"
  # "播放" starts the score's song and, with "ShowPlay", opens the full player.
  click $((ww - 20)) 23 4
  import -window root "$WORK/6-player.png"
  player_bar=$(theme_share "$WORK/6-player.png" "$wx" "$wy" "$ww" 44)
  above "$player_bar" 0.6 || fail "the player sheet did not open ($player_bar)"
  # "添加到歌单" stands right of "点赞" above the slider of the wide player's column.
  click $((ww - 26)) $((wh - 135)) 2.5
  import -window root "$WORK/7-add-sheet.png"
  # The sheet rises over the lower part of the player: a light box with duo's list as a tile
  # of its name in the theme colour.
  sheet_light=$(mean "$WORK/7-add-sheet.png" "$wx" $((wy + wh - 190)) "$ww" 150)
  sheet_tiles=$(theme_share "$WORK/7-add-sheet.png" "$wx" $((wy + wh - 200)) "$ww" 160)
  echo "add sheet: brightness $sheet_light, covers in the theme colour $sheet_tiles"
  above "$sheet_light" 0.7 || fail "no light add sheet over the player ($sheet_light)"
  above "$sheet_tiles" 0.01 || fail "the add sheet shows no list ($sheet_tiles)"
  stop_app || fail "the program did not end cleanly"
fi

e2e_end
