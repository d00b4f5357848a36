#!/usr/bin/env bash
# Runs the real program under Xvfb with a preferences file and its backup that each hold one value
# nested 100000 levels deep: the program must start with the default settings, keep both files
# aside as ".bad" copies, tell so once in a sheet over the main page, and start quietly the next
# time. Screenshots stay in the work folder.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "cmp"
start_desktop
start_local_service
# The rows (window coordinates) of a one-pixel column that show the theme colour.
theme_rows() {
  convert "$1" -crop "1x$4+$2+$3" +repage txt:- | awk -F'[,:]' '/#3498DB/ { print $2 }'
}
# What the window shows, from one column of a screenshot: "start" (the start page is the theme
# colour all over), "sheet" (a sheet's two bars are 80 rows of it between the page's bars, over a
# dimmed page), "main" (the main page's top bar, undimmed, and none of it below) or "other".
page_state() {
  import -window root "$2"
  local middle bar
  middle=$(theme_rows "$2" "$1" $((wy + 60)) $((wh - 120)) | wc -l)
  bar=$(theme_rows "$2" "$1" "$wy" 46 | wc -l)
  if [ "$middle" -gt 200 ]; then echo start
  elif [ "$middle" -ge 60 ] && [ "$middle" -le 100 ] && [ "$bar" -lt 40 ]; then echo sheet
  elif [ "$middle" -eq 0 ] && [ "$bar" -ge 40 ]; then echo main
  else echo other; fi
}
# Waits up to 10 s for a state; answers the last one seen.
wait_for_state() {
  local state=""
  for _ in $(seq 100); do
    state=$(page_state "$1" "$3")
    [ "$state" = "$2" ] && break
    sleep 0.1
  done
  echo "$state"
}

prepare_home home
folder="$home/.local/share/Velmora/Velmora"
mkdir -p "$folder"
deep() { head -c 100000 /dev/zero | tr '\0' "$1"; }
{
  printf '{"TestApiHost":"%s/api","WindowWidth":1000.0,"WindowHeight":700.0,"Deep":' "$url"
  deep '['; deep ']'; printf '}'
} >"$WORK/deep.config"
cp "$WORK/deep.config" "$folder/Velmora.config"
cp "$WORK/deep.config" "$folder/Velmora.config.backup"
launch_app
echo "window: ${ww}x${wh}"
[ "$ww" -eq 800 ] && [ "$wh" -eq 600 ] || fail "the window is ${ww}x${wh}, not the default 800x600"

column_x=$((wx + ww / 2 - 70))
wait_for_state "$column_x" sheet "$WORK/1-sheet.png" >/dev/null
sleep 0.4 # slid in
state=$(page_state "$column_x" "$WORK/1-sheet.png")
echo "first start: $state"
[ "$state" = sheet ] || fail "no sheet tells of the damaged settings ($state)"

# Both damaged files are kept aside byte for byte; the main file holds the defaults a second later.
main_copy=$(ls "$folder"/Velmora.config.bad.* 2>/dev/null | head -1)
backup_copy=$(ls "$folder"/Velmora.config.backup.bad.* 2>/dev/null | head -1)
[ -n "$main_copy" ] && cmp -s "$main_copy" "$WORK/deep.config" || fail "the damaged main file is not kept aside"
[ -n "$backup_copy" ] && cmp -s "$backup_copy" "$WORK/deep.config" || fail "the damaged backup is not kept aside"
rewritten=""
for _ in $(seq 40); do
  size=$(stat -c %s "$folder/Velmora.config")
  [ "$size" -lt 10000 ] && { rewritten=1; break; }
  sleep 0.1
done
[ -n "$rewritten" ] || fail "the damaged main file was not rewritten with the defaults"
grep -q '"Deep"' "$folder/Velmora.config" && fail "the rewritten file still holds the deep value"

# "关闭" fills the sheet's lower bar; once pressed the sheet goes, the main page shows undimmed and
# no second sheet follows. The default settings lost the local service's address, so the score
# itself cannot download: the page is known by its bar.
bottom=$(theme_rows "$WORK/1-sheet.png" "$column_x" "$wy" "$wh" | tail -1)
xdotool mousemove "$column_x" $((wy + bottom - 20)) click 1
state=$(wait_for_state "$column_x" main "$WORK/2-closed.png")
echo "after closing: $state"
[ "$state" = main ] || fail "the sheet did not close onto the main page ($state)"
sleep 6
state=$(page_state "$column_x" "$WORK/3-later.png")
[ "$state" = main ] || fail "a second sheet came later in the run ($state)"
stop_app || fail "the first run did not end cleanly"

# The next start reads the rewritten file: the main page, no sheet, no further copies.
launch_app app2.log
state=$(wait_for_state "$column_x" main "$WORK/4-second-start.png")
[ "$state" = main ] || fail "the second start shows no main page ($state)"
sleep 2
state=$(page_state "$column_x" "$WORK/5-second-start.png")
echo "second start: $state"
[ "$state" = main ] || fail "the second start tells of damaged settings again ($state)"
copies=$(ls "$folder" | grep -c '\.bad\.')
[ "$copies" -eq 2 ] || fail "$copies copies kept aside after the second start, not 2"
stop_app || fail "the second run did not end cleanly"
e2e_end
