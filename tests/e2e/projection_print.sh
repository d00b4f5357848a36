#!/usr/bin/env bash
# Runs the real program under Xvfb with two X screens (1280x800 and 1920x1080) against the local
# service: "投影到扩展屏(F12)" from the context menu opens a full-screen window on screen 1 that
# shows the score fitted to 1920 wide, follows the main window's score and its scrolling, gives
# the focus back, and goes with the main window. Then "打印" to the default "Print to File (PDF)"
# gives one A4 page with the score at the top margin. Screenshots stay in the work folder.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "compare pdfinfo pdftoppm"

# Two X screens of their own (no xinerama): Qt sees two screens, told apart by their sizes.
start_desktop 1280x800 1920x1080
start_local_service

# Root-mean-square difference (0..1) of two images of the same size.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/'; }

# Starts the program on a fresh home and waits until the default score is on disk, which it is
# once its image is shown.
start_shown() {
  start_app "$@"
  for _ in $(seq 80); do grep -q "^image size" "$home/app.log" && break; sleep 0.25; done
  sleep 0.5
}

shown_image() { find "$home" -name '*.jpg' -newer "$1" -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -1 | cut -d' ' -f2-; }

# --- projection ----------------------------------------------------------------------------
touch "$WORK/before"
start_shown project
image=$(shown_image "$WORK/before")
[ -n "$image" ] || fail "no score image on disk"
xdotool mousemove --window "$win" 400 300 click 3
sleep 0.6
import -window root "$WORK/1-menu.png"
# The first entry of the menu at the pointer is "投影到扩展屏(F12)".
xdotool mousemove --window "$win" 440 322 click 1
other=""
for _ in $(seq 60); do
  other=$(xdotool search --screen 1 --name '^Another window$' 2>/dev/null | head -1)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || fail "no projection window on screen 1"
sleep 1.5
import -display "$display.1" -window root "$WORK/2-projection.png"
import -window root "$WORK/3-main-projecting.png"
geometry=$(xwininfo -display "$display.1" -id "$other" | awk '/Width:|Height:/ { printf "%s ", $NF }')
echo "projection window: $geometry"
[ "$geometry" = "1920 1080 " ] || fail "the projection window is not 1920x1080 ($geometry)"
convert "$image" -resize 1920x -crop 1920x1080+0+0 +repage "$WORK/expected-top.png"
convert "$WORK/2-projection.png" -crop 1920x1080+0+0 +repage "$WORK/shot-top.png"
top=$(rmse "$WORK/expected-top.png" "$WORK/shot-top.png")
echo "top of the projection against the score: $top"
above 0.08 "$top" || fail "the projection window does not show the score fitted to 1920 wide ($top)"
sleep 1
active=$(xdotool getactivewindow 2>/dev/null)
[ "$active" = "$win" ] || fail "the main window is not active again ($active, not $win)"

# "▶" (beside the number) shows the next score on the projection window too.
touch "$WORK/before-next"
xdotool mousemove --window "$win" $((ww - 384)) 23 click 1
next=""
for _ in $(seq 60); do
  next=$(shown_image "$WORK/before-next")
  [ -n "$next" ] && [ "$next" != "$image" ] && break
  sleep 0.25
done
sleep 1.5
if [ -n "$next" ] && [ "$next" != "$image" ]; then
  image="$next"
  import -display "$display.1" -window root "$WORK/3-projection-next.png"
  convert "$image" -resize 1920x -crop 1920x1080+0+0 +repage "$WORK/expected-next.png"
  convert "$WORK/3-projection-next.png" -crop 1920x1080+0+0 +repage "$WORK/shot-next.png"
  shown=$(rmse "$WORK/expected-next.png" "$WORK/shot-next.png")
  echo "next score on the projection: $shown"
  above 0.08 "$shown" || fail "the projection window does not show the next score ($shown)"
else
  fail "the next score was not shown"
fi

# Scrolling the main box to its end brings the image's bottom to the screen's bottom.
for _ in $(seq 60); do xdotool mousemove --window "$win" 400 200 click 5; done
sleep 1
import -display "$display.1" -window root "$WORK/4-projection-end.png"
height=$(convert "$image" -resize 1920x -format '%h' info:)
convert "$image" -resize 1920x -crop 1920x1080+0+$((height - 1080)) +repage "$WORK/expected-bottom.png"
bottom=$(rmse "$WORK/expected-bottom.png" "$WORK/4-projection-end.png")
echo "bottom of the projection after scrolling: $bottom"
above 0.08 "$bottom" || fail "the projection window did not follow the scroll to the end ($bottom)"

stop_app; code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
left=$(xdotool search --screen 1 --name '^Another window$' 2>/dev/null | head -1)
[ -z "$left" ] || fail "the projection window stayed after the main window closed"

# --- printing --------------------------------------------------------------------------------
start_shown print ',"ThemeType":2'
image=$(find "$home" -name '*.jpg' | head -1)
# "打印" is the last of the five entries of the score toolbar along the bottom (整张, 录音, 刷新,
# 删除, 打印), centred, each about 39 px wide.
xdotool mousemove --window "$win" $((ww / 2 + 79)) $((wh - 28)) click 1
dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -v "^$win$" | tail -1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
sleep 1
import -window root "$WORK/5-print-dialog.png"
[ -n "$dialog" ] || fail "no print dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null; xdotool key --window "$dialog" Return
pdf=""
for _ in $(seq 50); do
  pdf=$(find "$home" -name 'Document.pdf' 2>/dev/null | head -1)
  [ -n "$pdf" ] && [ -s "$pdf" ] && break
  sleep 0.1
done
if [ -n "$pdf" ]; then
  cp "$pdf" "$WORK/Document.pdf"
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  size=$(pdfinfo "$pdf" | awk '/^Page size:/ { print $3 "x" $5 }')
  echo "printed: $pages page(s) of $size pt"
  [ "$pages" = "1" ] || fail "the document has $pages pages"
  [ "$size" = "595x842" ] || fail "the page is not A4 ($size)"
  pdftoppm -r 72 -png -singlefile "$pdf" "$WORK/6-page"
  # The box the image is fitted into: 481.89 x 728.50 pt below the 56.69 pt margin, centred.
  read -r bw bh bx <<<"$(identify -format '%w %h' "$image" |
    awk '{ s = 481.89 / $1; if (728.50 / $2 < s) s = 728.50 / $2;
           w = $1 * s; h = $2 * s; printf "%d %d %d", w + 0.5, h + 0.5, (595.28 - w) / 2 + 0.5 }')"
  echo "image box on the page: ${bw}x${bh} at $bx,57"
  convert "$WORK/6-page.png" -crop "${bw}x${bh}+${bx}+57" +repage "$WORK/shot-page.png"
  convert "$image" -resize "${bw}x${bh}!" "$WORK/expected-page.png"
  printed=$(rmse "$WORK/expected-page.png" "$WORK/shot-page.png")
  echo "printed score against the image: $printed"
  above 0.12 "$printed" || fail "the printed page does not match the score, or is inverted ($printed)"
  # One pixel lower the score no longer lines up: the box starts at the margin itself.
  convert "$WORK/6-page.png" -crop "${bw}x${bh}+${bx}+60" +repage "$WORK/shot-lower.png"
  lower=$(rmse "$WORK/expected-page.png" "$WORK/shot-lower.png")
  above "$lower" "$printed" || fail "the image box is not at the top margin ($printed, 3 px lower $lower)"
else
  fail "no Document.pdf was written"
fi
stop_app || fail "the print run did not end cleanly"

# --- every extended screen left out ---------------------------------------------------------
# F12 then opens the screen chooser, where a screen can be taken back in: no dead end.
start_shown chooser ',"ProjectionDisabledScreen":"<2>"'
xdotool mousemove --window "$win" 400 300 click 1
sleep 0.5
xdotool key --window "$win" F12
sleep 1
import -window root "$WORK/5-chooser.png"
# The sheet's title and its "关闭" bar are the theme colour across the middle of the page.
rows=$(convert "$WORK/5-chooser.png" -crop "1x$((wh - 240))+$((wx + ww / 2))+$((wy + 120))" +repage txt:- |
  grep -c '#3498DB')
echo "theme-colour rows in the middle of the page: $rows"
[ "$rows" -ge 60 ] || fail "F12 with every extended screen left out did not open the screen chooser"
left=$(xdotool search --screen 1 --name '^Another window$' 2>/dev/null | head -1)
[ -z "$left" ] || fail "a projection window opened on a screen that was left out"
stop_app || fail "the chooser run did not end cleanly"

e2e_end
