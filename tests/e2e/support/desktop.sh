# Sourced by the end-to-end scripts. They set WORK (and BUILD, SOURCE and SERVICE for the
# service) and an empty pids array that their exit trap kills before they call these.

# A private X display, the first free one from :90, with openbox on it; exports DISPLAY.
start_desktop() {
  local display="" n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free display"; exit 1; }
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 & pids+=($!)
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >"$WORK/openbox.log" 2>&1 & pids+=($!)
  sleep 0.5
}

# The local service on a port of its own, serving the sample catalogue; sets url.
start_local_service() {
  local line
  coproc SVC { exec "$SERVICE" --port 0 --content "$BUILD/data/sample-content" --state "$WORK/service.db" \
    --catalogue-sql "$SOURCE/assets/sql" 2>"$WORK/service.log"; }
  pids+=("$SVC_PID")
  read -r -t 10 line <&"${SVC[0]}" || { echo "the local service gave no address"; exit 1; }
  url="${line#listening on }"
}
