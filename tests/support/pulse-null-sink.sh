#!/usr/bin/env bash
# Starts or stops a private PulseAudio sound server with one null sink, for the tests that play
# real audio. Everything lives in the given folder: its runtime folder, its socket and its pid.
#   pulse-null-sink.sh start <folder>   prints "PULSE_SERVER=unix:<folder>/native" once it answers
#   pulse-null-sink.sh start <folder> sine   the same, with a microphone that hears a sine tone
#   pulse-null-sink.sh stop <folder>
# Exits 1 with the reason on standard error when no server can start here.
set -uo pipefail
action="${1:-}"
dir="${2:-}"
extra="${3:-}"
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <folder>" >&2; exit 2; }

case "$action" in
start)
  command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed" >&2; exit 1; }
  command -v pactl >/dev/null || { echo "pactl is not installed" >&2; exit 1; }
  mkdir -p "$dir/runtime" "$dir/state" || exit 1
  chmod 700 "$dir/runtime"
  socket="$dir/native"
  # No default script, no session bus, no autospawn: only the socket and the null sink.
  XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
    HOME="$dir" DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
      --system=no --disallow-exit=no --log-target=file:"$dir/pulse.log" \
      --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
      --load="module-null-sink sink_name=velmora_null sink_properties=device.description=velmora_null" \
      </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 100); do
    if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
      PULSE_SERVER="unix:$socket" pactl set-default-sink velmora_null >/dev/null 2>&1 || true
      if [ "$extra" = sine ]; then
        # Qt lists no monitor sources, so the sine played into the sink is heard through a
        # remapped copy of its monitor, the one input there is. module-sine-source would feed
        # the recorder in 2 s bursts and stretch a short take.
        if ! PULSE_SERVER="unix:$socket" pactl load-module module-sine sink=velmora_null frequency=440 \
               >/dev/null ||
           ! PULSE_SERVER="unix:$socket" pactl load-module module-remap-source master=velmora_null.monitor \
               source_name=velmora_mic source_properties=device.description=velmora_mic rate=48000 \
               channels=1 channel_map=mono >/dev/null ||
           ! PULSE_SERVER="unix:$socket" pactl set-default-source velmora_mic >/dev/null; then
          kill "$(cat "$dir/pid")" 2>/dev/null
          echo "the sine microphone could not be set up" >&2
          exit 1
        fi
      fi
      echo "PULSE_SERVER=unix:$socket"
      exit 0
    fi
    if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      echo "pulseaudio ended at start: $(tail -n 3 "$dir/pulse.log" 2>/dev/null | tr '\n' ' ')" >&2
      exit 1
    fi
    sleep 0.1
  done
  kill "$(cat "$dir/pid")" 2>/dev/null
  echo "pulseaudio did not answer within 10 s" >&2
  exit 1
  ;;
stop)
  [ -f "$dir/pid" ] || exit 0
  pid="$(cat "$dir/pid")"
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$dir/pid"; exit 0; }
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  rm -f "$dir/pid"
  ;;
*)
  echo "usage: $0 start|stop <folder>" >&2
  exit 2
  ;;
esac
