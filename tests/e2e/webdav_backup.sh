#!/usr/bin/env bash
# Runs the real program under Xvfb against rclone's WebDAV server on 127.0.0.1: "存储管理" from
# the side menu, the account form filled in by typing, a book folder uploaded with its progress
# panel on show, the "网盘" list, and the book downloaded again into an emptied data folder.
# The served folder is the oracle; screenshots stay in the work folder and their pixels are read.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more rclone --built service

# Screenshots at once: the upload's progress panel shows only for a while.
shot() { import -window root "$WORK/$1.png"; }
# share of dark pixels (text) in a region of the panel, in window coordinates
text_share() { dark_share "$WORK/$1.png" $((wx + $2)) $((wy + $3)) "$4" "$5"; }

start_desktop
start_local_service
mkdir -p "$WORK/served" "$WORK/data"
rclone serve webdav "$WORK/served" --addr 127.0.0.1:0 --user backup --pass 'pw 1#' -v 2>"$WORK/rclone.log" &
pids+=($!)
for _ in $(seq 100); do grep -q 'WebDav Server started on' "$WORK/rclone.log" && break; sleep 0.1; done
dav=$(grep -o 'WebDav Server started on http://127.0.0.1:[0-9]*/' "$WORK/rclone.log" | head -1)
dav="${dav#WebDav Server started on }"
[ -n "$dav" ] || { echo "rclone gave no address"; cat "$WORK/rclone.log"; exit 1; }
echo "WebDAV server at $dav"

# No keyring on this desktop: the password stays in memory for the run.
APP_ENV=("DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus")
start_app app ",\"Root\":\"$WORK/data\""
wait_for_score "$WORK/0-score.png" 0.01 || fail "the default score is not drawn"
BOOK=$(ls "$WORK/data" | head -1)
[ -n "$BOOK" ] || { echo "no book folder in the data folder"; exit 1; }
# A book with sub-folders and a large recording, so the upload shows its progress for a while.
mkdir -p "$WORK/data/$BOOK/录音 #1" "$WORK/data/$BOOK/空 夹"
head -c 120000000 /dev/urandom >"$WORK/data/$BOOK/录音 #1/全本 100%.bin"
echo "第一首" >"$WORK/data/$BOOK/录音 #1/说明.txt"

# --- the storage page from the side menu ---------------------------------------------------------
open_side_menu 1-menu 150 120
click $(menu_entry 存储管理) 1.5
shot 2-storage
# The tabs lie where the menu's coloured rows were; the local list shows the book's line.
tabs=$(theme_share "$WORK/2-storage.png" $((wx + 150)) $((wy + 52)) 120 36)
echo "storage page: theme share $tabs where the menu's row was"
above 0.2 "$tabs" || fail "the storage page did not open ($tabs)"
above "$(text_share 2-storage 10 125 200 30)" 0.01 || fail "the local list shows no book line"

# --- the account form, typed in ------------------------------------------------------------------
click 240 60 1
shot 3-form
# The grey labels over the three fields darken the form's left column.
labels=$(mean "$WORK/3-form.png" $((wx + 20)) $((wy + 95)) 60 160)
echo "form labels: mean brightness $labels"
above 0.97 "$labels" || fail "no form labels on the 网盘 tab ($labels)"
click 160 136 0.3; xdotool type --delay 15 "$dav"
click 160 203 0.3; xdotool type --delay 15 backup
click 160 270 0.3; xdotool type --delay 15 'pw 1#'
sleep 0.5
shot 4-form-filled
above "$(text_share 4-form-filled 22 122 270 28)" 0.03 || fail "the service address is not shown in its field"
click 160 393 2
[ -d "$WORK/served/Velmora" ] || fail "connecting made no remote folder Velmora"
CONFIG="$WORK/app/.local/share/Velmora/Velmora/Velmora.config"

# --- upload the book folder --------------------------------------------------------------------
click 80 60 1
click 15 140 0.5
shot 5-ticked
click 83 672 0.3
seen_progress=0
for i in $(seq 40); do
  shot "6-upload-$i"
  # The progress panel's status line sits above the buttons while the run lasts.
  if above "$(text_share "6-upload-$i" 10 610 300 22)" 0.02; then seen_progress=1; cp "$WORK/6-upload-$i.png" "$WORK/6-upload.png"; break; fi
  sleep 0.1
done
[ "$seen_progress" = 1 ] || fail "no upload progress panel was seen"
for _ in $(seq 200); do
  diff -r "$WORK/data/$BOOK" "$WORK/served/Velmora/$BOOK" >/dev/null 2>&1 && break
  sleep 0.2
done
diff -r "$WORK/data/$BOOK" "$WORK/served/Velmora/$BOOK" >"$WORK/upload.diff" 2>&1 || fail "the served folder differs after the upload: $(head -3 "$WORK/upload.diff")"
sleep 1.5
shot 7-uploaded

# --- the 网盘 list, then the book back into an emptied data folder ---------------------------------
click 240 60 1.5
shot 8-remote
above "$(text_share 8-remote 10 125 200 30)" 0.01 || fail "the 网盘 list shows no book line"
click 80 60 0.8
click 236 672 1.5
[ -e "$WORK/data/$BOOK" ] && fail "删除 left the local book folder"
click 240 60 0.8
click 15 140 0.5
click 83 672 1
for _ in $(seq 200); do
  diff -r "$WORK/served/Velmora/$BOOK" "$WORK/data/$BOOK" >/dev/null 2>&1 && break
  sleep 0.2
done
diff -r "$WORK/served/Velmora/$BOOK" "$WORK/data/$BOOK" >"$WORK/download.diff" 2>&1 || fail "the data folder differs after the download: $(head -3 "$WORK/download.diff")"
[ -d "$WORK/data/$BOOK/空 夹" ] || fail "the empty folder did not come back"
sleep 1
click 80 60 1
shot 9-local-again
above "$(text_share 9-local-again 10 125 200 30)" 0.01 || fail "the local list lost the book after the download"
grep -q 'pw 1#' "$CONFIG" 2>/dev/null && fail "Velmora.config holds the WebDAV password"
grep -q "$dav" "$CONFIG" 2>/dev/null || fail "Velmora.config lacks the service address"
stop_app || fail "the program did not end cleanly"

e2e_end
