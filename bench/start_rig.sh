# Shared by the start benchmarks: a private Xvfb with a window manager and a session bus, the
# local service on the sample library, and launching a program with the launch moment on the
# monotonic clock.
# Needs a build made with the bench preset (the program writes "velmora-mark <moment> <ms>").
set -uo pipefail
BUILD="$(cd "$1" && pwd)"
SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WORK="$(mktemp -d)"
pids=()
trap 'kill ${pids[*]} 2>/dev/null; rm -rf "$WORK"' EXIT
[ -x "$BUILD/bench/bare_window" ] || { echo "no $BUILD/bench/bare_window: build with the bench preset" >&2; exit 1; }
# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$WORK/display")"; sleep 0.3
openbox >/dev/null 2>&1 & pids+=($!); sleep 0.5
# A session bus, as on a desktop: without one every program that asks the bus starts one first.
dbus-daemon --session --nofork --print-address >"$WORK/bus" 2>/dev/null & pids+=($!)
for _ in $(seq 100); do [ -s "$WORK/bus" ] && break; sleep 0.02; done
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$WORK/bus")"
unset QT_QPA_PLATFORM
coproc SVC { exec "$BUILD/tools/local-service/local-service" --port 0 --content "$BUILD/data/sample-content" \
  --state "$WORK/service.db" --catalogue-sql "$SOURCE/assets/sql" 2>/dev/null; }
pids+=("$SVC_PID")
read -r line <&"${SVC[0]}"; url="${line#listening on }"

# launch <log> <home> <program> [args]: starts the program in the background (its pid in
# $launched) with the launch moment as the first line of the log.
launch() {
  local log="$1" home="$2"; shift 2
  mkdir -p "$home/.local/share/Velmora/Velmora" "$home/runtime"; chmod 700 "$home/runtime"
  [ -f "$home/.local/share/Velmora/Velmora/Velmora.config" ] ||
    echo "{\"TestApiHost\":\"$url/api\",\"WindowWidth\":1000.0,\"WindowHeight\":700.0}" \
      >"$home/.local/share/Velmora/Velmora/Velmora.config"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$home/runtime" perl -MTime::HiRes=clock_gettime,CLOCK_MONOTONIC -e \
    'printf STDERR "velmora-mark launch %.3f\n", clock_gettime(CLOCK_MONOTONIC) * 1000; exec @ARGV or die' \
    -- "$@" >/dev/null 2>"$log" &
  launched=$!
}

# mark_ms <log> <moment> [timeout s]: milliseconds from the launch to the moment, -1 if it never came.
mark_ms() {
  local log="$1" moment="$2" deadline=$(( $(date +%s) + ${3:-20} ))
  while ! grep -q "^velmora-mark $moment " "$log" 2>/dev/null; do
    [ "$(date +%s)" -ge "$deadline" ] && { echo -1; return; }
    sleep 0.005
  done
  awk -v m="$moment" '$1 == "velmora-mark" && $2 == "launch" { t0 = $3 }
    $1 == "velmora-mark" && $2 == m { printf "%d\n", $3 - t0 + 0.5; exit }' "$log"
}

rss_mb() { awk '/^VmRSS/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }

close_window() { # <title> <pid>
  wmctrl -c "$1" 2>/dev/null; for _ in $(seq 100); do kill -0 "$2" 2>/dev/null || return 0; sleep 0.05; done
  kill "$2" 2>/dev/null; wait "$2" 2>/dev/null
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
