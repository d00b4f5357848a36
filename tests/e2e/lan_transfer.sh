#!/usr/bin/env bash
# Two copies of the real program under Xvfb, each with its own home and data folder: A turns on
# "接收数据" and "开始服务" on port 1218; B connects to 127.0.0.1, downloads A's book folder,
# then sends a folder of its own in "发送模式". The files are compared byte for byte and the
# screenshots of both tabs are checked by their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"
# The protocol's port is fixed; another program holding it is not this test's fault.
if (exec 3<>/dev/tcp/127.0.0.1/1218) 2>/dev/null; then echo "SKIP: port 1218 is taken"; exit 77; fi

start_desktop
start_local_service
echo "local service at $url"

declare -A APP WIN
start_client() {
  mkdir -p "$WORK/$1-data"
  start_app "$1" ",\"Root\":\"$WORK/$1-data\""
  APP[$1]=$app; WIN[$1]=$win
}
use() { app=${APP[$1]}; win=${WIN[$1]}; xdotool windowactivate --sync "$win" 2>/dev/null; client_geometry; }
# Opens the side menu and its "数据传输" entry; the panel's title bar is in the theme colour.
open_panel() {
  open_side_menu "$1-menu"
  click $(menu_entry 数据传输) 2
}

# --- A: the server ------------------------------------------------------------------------------
start_client a
wait_for_score "$WORK/a-0.png" 0.01 || fail "A shows no score"
BOOK=$(ls "$WORK/a-data" | head -1)
[ -n "$BOOK" ] || fail "A's data folder holds no book"
open_panel a
# Wait for the start's notice to go before pressing the bottom rows.
sleep 4
# Window coordinates of the 320-wide panel: "接收数据" and "开始服务" at its foot.
click 28 579 1
click 159 667 2
for _ in $(seq 20); do (exec 3<>/dev/tcp/127.0.0.1/1218) 2>/dev/null && break; sleep 0.25; done
(exec 3<>/dev/tcp/127.0.0.1/1218) 2>/dev/null || fail "A does not listen on 1218"
shot a-server

# --- B: download A's book folder ----------------------------------------------------------------
start_client b
wait_for_score "$WORK/b-0.png" 0.01 || fail "B shows no score"
# B's own book folder goes, so the download is what fills it; a folder of B's own is sent later.
rm -rf "$WORK/b-data/$BOOK"
mkdir -p "$WORK/b-data/发送 #1"
head -c 300000 /dev/urandom >"$WORK/b-data/发送 #1/录音 1+1.bin"
echo "B 的歌词" >"$WORK/b-data/发送 #1/歌词.txt"
open_panel b
sleep 3
click 239 62 1.5
click 109 148 0.5
xdotool type --delay 40 127.0.0.1
click 264 148 2
shot b-remote
# The first line of the list: its check box, then "下载".
click 27 243 1
shot b-selected
click 264 148 1
for _ in $(seq 60); do
  diff -r "$WORK/a-data/$BOOK" "$WORK/b-data/$BOOK" >/dev/null 2>&1 && break
  sleep 0.5
done
diff -r "$WORK/a-data/$BOOK" "$WORK/b-data/$BOOK" >/dev/null 2>&1 || fail "B's copy of $BOOK differs from A's"
shot b-downloaded

# --- B: send a folder in "发送模式" --------------------------------------------------------------
click 121 103 1.5
shot b-local
click 27 243 1
click 264 148 1
for _ in $(seq 60); do
  cmp -s "$WORK/b-data/发送 #1/录音 1+1.bin" "$WORK/a-data/发送 #1/录音 1+1.bin" &&
    cmp -s "$WORK/b-data/发送 #1/歌词.txt" "$WORK/a-data/发送 #1/歌词.txt" && break
  sleep 0.5
done
cmp -s "$WORK/b-data/发送 #1/录音 1+1.bin" "$WORK/a-data/发送 #1/录音 1+1.bin" || fail "the sent file differs"
cmp -s "$WORK/b-data/发送 #1/歌词.txt" "$WORK/a-data/发送 #1/歌词.txt" || fail "the sent words differ"
ls -A "$WORK/a-data/发送 #1" | grep -q '^\.' && fail "a part file is left in A's folder"
shot b-sent

# --- the pixels of both tabs --------------------------------------------------------------------
use a
shot a-log
address=$(theme_share "$WORK/a-log.png" $((wx + 110)) $((wy + 292)) 100 22)
log_lines=$(dark_share "$WORK/a-log.png" $((wx + 12)) $((wy + 330)) 296 150)
log_heads=$(theme_share "$WORK/a-log.png" $((wx + 12)) $((wy + 330)) 296 150)
echo "server tab: address $address, log $log_lines, its heads $log_heads"
above "$address" 0.05 || fail "no address in the theme colour on A's server tab ($address)"
above "$log_lines" 0.01 || fail "A's log shows no lines ($log_lines)"
above "$log_heads" 0.005 || fail "A's log lines have no time in the theme colour ($log_heads)"
use b
list=$(dark_share "$WORK/b-downloaded.png" $((wx + 12)) $((wy + 230)) 200 28)
echo "client tab: list $list"
above "$list" 0.02 || fail "B's list shows no lines ($list)"

# Each window is closed by its id: both carry the title "Velmora".
for name in a b; do
  use $name
  wmctrl -i -c "$win"
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then kill -9 "$app"; fail "$name did not end"; else wait "$app" || fail "$name did not end cleanly"; fi
done

e2e_end
