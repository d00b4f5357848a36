#!/usr/bin/env bash
# Cold start of the program under Xvfb, against the local service on the sample library, beside
# a bare Qt window started in the same run: the start page painted, and the first score painted
# in a fresh home each run (databases unpacked, the score image fetched) and again with that
# home kept (image on disk). The program writes each moment on the monotonic clock, so polling
# adds no slack. Prints each run and the medians in ms.
# usage: bench/cold_start.sh <bench build folder> [runs]
source "$(dirname "$0")/start_rig.sh"
RUNS="${2:-5}"

bare=(); start=(); fresh=(); warm=()
one_run() { # <home> <array to add the score time to>
  local log="$WORK/run.log"
  launch "$WORK/bare.log" "$WORK/barehome" "$BUILD/bench/bare_window"
  bare+=("$(mark_ms "$WORK/bare.log" window-painted)"); close_window Bare "$launched"
  launch "$log" "$1" "$BUILD/velmora"
  start+=("$(mark_ms "$log" start-page-painted)")
  local score; score="$(mark_ms "$log" score-painted)"
  close_window Velmora "$launched"
  eval "$2+=(\"$score\")"
}
for i in $(seq "$RUNS"); do one_run "$WORK/fresh$i" fresh; done
for i in $(seq "$RUNS"); do one_run "$WORK/fresh1" warm; done
m() { printf '%s\n' "$@" | median; }
echo "bare Qt window painted: ${bare[*]} ms; median $(m "${bare[@]}") ms"
echo "start page painted: ${start[*]} ms; median $(m "${start[@]}") ms"
echo "score painted, fresh home (databases unpacked, image downloaded): ${fresh[*]} ms; median $(m "${fresh[@]}") ms"
echo "score painted, image on disk: ${warm[*]} ms; median $(m "${warm[@]}") ms"
