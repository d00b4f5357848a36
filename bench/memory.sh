#!/usr/bin/env bash
# Resident memory of the program beside a bare Qt window in the same run, under Xvfb on the
# sample library with the images on disk: idle after the start, and after paging 100 scores by
# swipes. Prints megabytes.
# usage: bench/memory.sh <bench build folder> [pages]
source "$(dirname "$0")/start_rig.sh"
PAGES="${2:-100}"

launch "$WORK/bare.log" "$WORK/barehome" "$BUILD/bench/bare_window"
[ "$(mark_ms "$WORK/bare.log" window-painted)" -ge 0 ] || { echo "the bare window never painted" >&2; exit 1; }
sleep 2; bare_rss=$(rss_mb "$launched"); close_window Bare "$launched"

home="$WORK/home"
# A first run fills the home (databases, the first score's image), as the user's second start finds it.
launch "$WORK/first.log" "$home" "$BUILD/velmora"; mark_ms "$WORK/first.log" score-painted >/dev/null
sleep 1; close_window Velmora "$launched"

launch "$WORK/run.log" "$home" "$BUILD/velmora"; app=$launched
[ "$(mark_ms "$WORK/run.log" score-painted)" -ge 0 ] || { echo "no score was painted" >&2; exit 1; }
sleep 3; idle_rss=$(rss_mb "$app")

win=$(xdotool search --onlyvisible --name '^Velmora$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
for _ in $(seq "$PAGES"); do
  # A quick swipe to the left: 150 pixels in about 50 ms.
  xdotool mousemove "$((cx + 75))" "$cy" mousedown 1
  for step in 1 2 3 4 5; do xdotool mousemove "$((cx + 75 - step * 30))" "$cy"; sleep 0.01; done
  xdotool mouseup 1
  sleep 0.25
done
sleep 3; paged_rss=$(rss_mb "$app")
close_window Velmora "$app"

echo "bare Qt window: $bare_rss MB"
echo "Velmora idle after the start: $idle_rss MB ($(awk -v a="$idle_rss" -v b="$bare_rss" 'BEGIN { printf "%+.1f", a - b }') MB beside the bare window)"
echo "Velmora after paging $PAGES scores: $paged_rss MB ($(awk -v a="$paged_rss" -v b="$idle_rss" 'BEGIN { printf "%+.1f", a - b }') MB over idle)"
