#!/usr/bin/env bash
# Runs the real program against the local service under Xvfb, logged in: "歌谱上传" takes a
# 5000 x 2000 image through the compare sheet ("上传新图") and lists it; "歌曲上传" sends an mp3
# for that score and "我的上传" shows it waiting for review. Screenshots stay in the work folder;
# the checks read their pixels and the service's state.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "curl sqlite3"

service_sql() { sqlite3 "$WORK/service.db" "$1"; }

start_desktop
APP_ENV=("DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus")
start_local_service --control
echo "local service at $url"
control account '{"loginName":"up","password":"pw123456"}' | grep -q '"loginName":"up"' || fail "no account made"
# The upload pages ask for a bound phone.
service_sql "update accounts set phoneNumber='13800000000' where loginName='up'"
# A new score is released at once, so the catalogue update after the upload brings it.
control review '{"autoRelease":true}' | grep -q ok || fail "no review control"

# A 5000 x 2000 image of coloured noise named like a score, and a short mp3.
convert -size 1250x500 xc: +noise Random -scale 5000x2000! -quality 70 "$WORK/88 Grace.jpg"
command -v sox >/dev/null && sox -n -r 44100 -c 1 "$WORK/grace.mp3" synth 2 sine 440 2>/dev/null ||
  head -c 20000 /dev/urandom >"$WORK/grace.mp3"

start_app up
wait_for_score "$WORK/0-score.png" 0.01 || fail "no score at start"
open_side_menu 1-menu
# Log in through "用户中心".
before=$(logins)
log_in up pw123456 1.5
wait_for_logins "$before" || fail "no log-in reached the service"
sleep 1.5

# --- "歌谱上传" -------------------------------------------------------------------------------
open_side_menu 2-menu-logged-in || fail "the side menu does not open after the log-in"
click $(menu_entry 歌谱上传) 2.5
shot 3-score-upload-page
click 48 $((wh - 23)) 2
shot 4-file-dialog
xdotool type --delay 20 "$WORK/88 Grace.jpg"; xdotool key Return; sleep 2
shot 5-score-info
click 446 349 0.5
click 385 507 1
for _ in $(seq 40); do
  shot 6-compare
  # The sheet covers the page's bottom bar.
  above 0.3 "$(theme_share "$WORK/6-compare.png" "$wx" $((wy + wh - 40)) "$ww" 30)" && break
  sleep 0.5
done
click 500 60 1
for _ in $(seq 60); do
  [ "$(service_sql "select count(*) from images where uploader='up'")" = 1 ] && break
  sleep 0.5
done
[ "$(service_sql "select count(*) from images where uploader='up'")" = 1 ] || fail "the new image did not reach the service"
sleep 3
shot 7-row
# The compare sheet is gone and the list holds the new row in the theme's light selection.
above "$(theme_share "$WORK/7-row.png" "$wx" $((wy + wh - 40)) "$ww" 30)" 0.5 || fail "the compare sheet stayed open"
list_mean=$(mean "$WORK/7-row.png" $((wx + 6)) $((wy + 110)) 288 40)
above 0.97 "$list_mean" || fail "no row in the upload list ($list_mean)"
image_mean=$(mean "$WORK/7-row.png" $((wx + 320)) $((wy + 60)) 600 200)
above 0.8 "$image_mean" || fail "the uploaded image is not shown ($image_mean)"
stored=$(service_sql "select no||' '||name||' '||category from images where uploader='up'")
[ "$stored" = "88 Grace 新年" ] || fail "the service stored '$stored'"
ls "$WORK"/service.db.uploads/images/*.png >/dev/null 2>&1 || fail "no PNG kept by the service"

# --- "歌曲上传" -------------------------------------------------------------------------------
open_side_menu 8-menu || fail "the side menu does not open on the upload page"
click $(menu_entry 歌曲上传) 2.5
shot 9-song-upload-page
click 150 98 0.5
xdotool type --delay 40 Grace; xdotool key Return; sleep 2
click 150 160 1.5
shot 10-song-search
click 52 677 2
xdotool type --delay 20 "$WORK/grace.mp3"; xdotool key Return
for _ in $(seq 40); do
  [ "$(service_sql "select count(*) from music where uploader='up'")" = 1 ] && break
  sleep 0.5
done
[ "$(service_sql "select state||' '||type from music where uploader='up'")" = "2 0" ] ||
  fail "the song did not reach the service as a waiting song"
sleep 2
click 224 63 2
shot 11-my-uploads
# share of red (the mark "待审核") in the first row of the list
red_share() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 25% -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
    -format '%[fx:mean]' info:
}
mark=$(red_share "$WORK/11-my-uploads.png" $((wx + 200)) $((wy + 120)) 100 30)
echo "review mark share $mark"
above "$mark" 0.02 || fail "no red review mark in the first row ($mark)"
stop_app || fail "the program did not end cleanly"

e2e_end
