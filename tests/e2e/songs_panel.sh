#!/usr/bin/env bash
# Runs the real program on the sample library against the local service under Xvfb: the songs
# panel of the shown score from the tab "歌曲", then the song-list page from a long press on it.
# Screenshots stay in the work folder; the checks read their pixels.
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
rm -rf "$WORK"; mkdir -p "$WORK"
unset QT_QPA_PLATFORM
source "$(dirname "$0")/support/desktop.sh"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_desktop

start_local_service
echo "local service at $url"

# --- the songs panel ------------------------------------------------------------------------
start_app songs
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
# The tab bar takes the last 280 of the top bar; "同名", "记录", "歌曲" and "播放" share it.
songs_x=$((ww - 105))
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
stop_app || fail "the program did not end cleanly"

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; exit 1; fi
