#!/usr/bin/env bash
# Cold start of the program to the first score painted, under Xvfb, against the local service
# on the sample library: a fresh home each run (databases unpacked, the score image fetched),
# and again with that home kept (image on disk). Prints each run and the median in ms.
# usage: bench/cold_start.sh <build folder> [runs]
set -uo pipefail
BUILD="$(cd "$1" && pwd)"; RUNS="${2:-5}"
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
WORK="$(mktemp -d)"; trap 'kill ${pids[*]} 2>/dev/null; rm -rf "$WORK"' EXIT
pids=()
for n in $(seq 150 199); do [ ! -e "/tmp/.X11-unix/X$n" ] && display=":$n" && break; done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
export DISPLAY="$display"; sleep 0.5
openbox >/dev/null 2>&1 & pids+=($!); sleep 0.5
unset QT_QPA_PLATFORM
coproc SVC { exec "$BUILD/tools/local-service/local-service" --port 0 --content "$BUILD/data/sample-content" \
  --state "$WORK/service.db" --catalogue-sql "$SOURCE/assets/sql" 2>/dev/null; }
pids+=("$SVC_PID")
read -r line <&"${SVC[0]}"; url="${line#listening on }"

# Milliseconds from launch until the window's score area shows dark notes on a light page.
one_run() {
  local home="$1"
  mkdir -p "$home/.local/share/Velmora/Velmora" "$home/runtime"; chmod 700 "$home/runtime"
  [ -f "$home/.local/share/Velmora/Velmora/Velmora.config" ] ||
    echo "{\"TestApiHost\":\"$url/api\",\"WindowWidth\":1000.0,\"WindowHeight\":700.0}" \
      >"$home/.local/share/Velmora/Velmora/Velmora.config"
  local start; start=$(date +%s%N)
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$home/runtime" "$BUILD/velmora" >/dev/null 2>&1 &
  local app=$! elapsed=-1
  for _ in $(seq 400); do
    local win; win=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1)
    if [ -n "$win" ]; then
      local info; info=$(xwininfo -id "$win")
      local x y w h
      x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info"); y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
      w=$(awk '/Width:/ { print $NF }' <<<"$info"); h=$(awk '/Height:/ { print $NF }' <<<"$info")
      local share
      share=$(import -window root -crop "$((w - 20))x$((h - 120))+$x+$((y + 60))" +repage png:- 2>/dev/null |
        convert - -colorspace Gray -threshold 35% -negate -format '%[fx:mean]' info:)
      if awk -v s="$share" 'BEGIN { exit !(s > 0.01 && s < 0.5) }'; then
        elapsed=$(( ($(date +%s%N) - start) / 1000000 )); break
      fi
    fi
    sleep 0.02
  done
  wmctrl -c Velmora; wait "$app" 2>/dev/null
  echo "$elapsed"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
fresh=(); warm=()
for i in $(seq "$RUNS"); do fresh+=("$(one_run "$WORK/fresh$i")"); done
for i in $(seq "$RUNS"); do warm+=("$(one_run "$WORK/fresh1")"); done
echo "cold start, fresh home (databases unpacked, image downloaded): ${fresh[*]} ms; median $(printf '%s\n' "${fresh[@]}" | median) ms"
echo "cold start, image on disk: ${warm[*]} ms; median $(printf '%s\n' "${warm[@]}" | median) ms"
