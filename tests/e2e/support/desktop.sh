# Sourced by the end-to-end scripts, which call e2e_begin first and e2e_end last.

# The tools every desktop run needs; a script names its own with --tools or more with --more.
E2E_TOOLS="Xvfb openbox xdotool xwininfo import convert wmctrl"

# The common opening: e2e_begin PROGRAM WORK [--tools LIST] [--more LIST] [--built LIST].
# Sets PROGRAM, WORK (made empty), BUILD, SOURCE, SERVICE, CONTENT and PORTAL, skips (77) when a
# tool or a built part is missing, and kills what the run started (pids, at_exit) when it ends.
# The built parts a script may ask for: service, samples (the default: "service samples"), audio,
# portal.
e2e_begin() {
  PROGRAM="$1"; WORK="$2"; shift 2
  local tools="$E2E_TOOLS" built="service samples" tool part
  while [ $# -gt 0 ]; do
    case "$1" in
      --tools) tools="$2" ;;
      --more) tools="$tools $2" ;;
      --built) built="$2" ;;
      *) echo "e2e_begin: unknown option $1"; exit 1 ;;
    esac
    shift 2
  done
  BUILD="$(dirname "$PROGRAM")"
  SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
  SERVICE="$BUILD/tools/local-service/local-service"
  CONTENT="$BUILD/data/sample-content"
  PORTAL="$BUILD/tests/support/stand_in_portal"
  for tool in $tools; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  for part in $built; do
    case "$part" in
      service) [ -x "$SERVICE" ] || { echo "SKIP: the local service is not built"; exit 77; } ;;
      samples) [ -d "$CONTENT/images" ] || { echo "SKIP: the sample library is not built"; exit 77; } ;;
      audio) [ -f "$CONTENT/music/51003.mp3" ] || { echo "SKIP: the sample audio is not made"; exit 77; } ;;
      portal) [ -x "$PORTAL" ] || { echo "SKIP: the stand-in portal is not built"; exit 77; } ;;
      *) echo "e2e_begin: unknown part $part"; exit 1 ;;
    esac
  done
  rm -rf "$WORK"; mkdir -p "$WORK"
  unset QT_QPA_PLATFORM
  sanitizer_options
  pids=()
  E2E_AT_EXIT=()
  failures=0
  trap e2e_cleanup EXIT
}

# On the sanitizer build every program the run starts (the program, the local service, the
# portal) stops at its first report; the run prints the reports and fails. AddressSanitizer
# writes its report to a file of its own under WORK/sanitizer, where a log would hide it.
# UndefinedBehaviorSanitizer, as GCC links it beside AddressSanitizer, always writes to standard
# error, which the run keeps in a log under WORK. Options given from outside come first, so they
# may add to these but not turn the stop or the report file off. Other builds ignore them.
sanitizer_options() {
  SANITIZER_DIR="$WORK/sanitizer"
  mkdir -p "$SANITIZER_DIR"
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}:halt_on_error=1:abort_on_error=1:log_path=$SANITIZER_DIR/asan"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}:halt_on_error=1:abort_on_error=1"
  sanitizer_printed=""
}

# Prints the sanitizer reports not printed yet; answers whether there were any at all.
sanitizer_reports() {
  local report logs
  mapfile -t logs < <(grep -rlsI --include='*.log' -e ': runtime error: ' "$WORK")
  for report in "$SANITIZER_DIR"/* "${logs[@]}"; do
    [ -f "$report" ] || continue
    case " $sanitizer_printed " in *" $report "*) continue ;; esac
    report_settled "$report"
    echo "FAIL: sanitizer report in ${report#"$WORK"/}:"
    case "$report" in
      "$SANITIZER_DIR"/*) cat "$report" ;;
      # The report line and its stack, without the rest of the log.
      *) awk '/: runtime error: / { on = 1; print; next } on && /^ +#[0-9]/ { print; next } { on = 0 }' "$report" ;;
    esac
    sanitizer_printed="$sanitizer_printed $report"
  done
  [ -n "$sanitizer_printed" ]
}

# A report is written over a while, its stack symbolized line by line before the program ends:
# waits until the file has not grown for half a second, 20 s at most.
report_settled() {
  local size last=-1
  for _ in $(seq 40); do
    size=$(stat -c %s "$1")
    [ "$size" = "$last" ] && return 0
    last=$size
    sleep 0.5
  done
}

# Ends the run at once when a started program has reported, rather than clicking on at a
# window that is gone.
stop_on_sanitizer_report() { sanitizer_reports && { echo "0 passed, 1 failed"; exit 1; }; return 0; }

# Runs a command (one string) when the script ends, after the started processes are killed.
at_exit() { E2E_AT_EXIT+=("$1"); }

e2e_cleanup() {
  local p command
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for command in "${E2E_AT_EXIT[@]}"; do eval "$command"; done
  # A report no step looked at (the script's own checks passed, or it ended early) fails it too.
  if sanitizer_reports; then exit 1; fi
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The closing line ctest reads, and the exit code.
e2e_end() {
  sanitizer_reports && failures=$((failures + 1))
  if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
  echo "0 passed, 1 failed"
  exit 1
}

# A private X display, the first free one from :90, with openbox on it; exports DISPLAY and sets
# display (":n"). Each argument is the size of one X screen (default one of 1280x800); with more
# than one, DISPLAY names screen 0. A display another run took in the same moment is passed by:
# the lock file must name this run's server.
start_desktop() {
  local sizes=("$@") screens=() n xvfb
  [ ${#sizes[@]} -gt 0 ] || sizes=(1280x800)
  for n in "${!sizes[@]}"; do screens+=(-screen "$n" "${sizes[$n]}x24"); done
  display=""
  for n in $(seq 90 190); do
    [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] || continue
    Xvfb ":$n" "${screens[@]}" -nolisten tcp >"$WORK/xvfb.log" 2>&1 & xvfb=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2>/dev/null || break
      if [ "$({ tr -d ' ' <"/tmp/.X$n-lock"; } 2>/dev/null)" = "$xvfb" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        display=":$n"; break 2
      fi
      sleep 0.1
    done
    kill "$xvfb" 2>/dev/null
  done
  [ -n "$display" ] || { echo "no free display"; exit 1; }
  pids+=("$xvfb")
  if [ ${#sizes[@]} -gt 1 ]; then export DISPLAY="$display.0"; else export DISPLAY="$display"; fi
  openbox >"$WORK/openbox.log" 2>&1 & pids+=($!)
  sleep 0.5
}

# The local service on a port of its own, serving the sample catalogue, with more options if
# given; sets url.
start_local_service() {
  local line
  coproc SVC { exec "$SERVICE" --port 0 --content "$CONTENT" --state "$WORK/service.db" \
    --catalogue-sql "$SOURCE/assets/sql" "$@" 2>"$WORK/service.log"; }
  pids+=("$SVC_PID")
  read -r -t 10 line <&"${SVC[0]}" || { echo "the local service gave no address"; exit 1; }
  url="${line#listening on }"
}

# A sound server of the run's own on a null sink (tests/support/pulse-null-sink.sh), stopped when
# the script ends; fails when none can start here.
start_sound() {
  local pulse_dir="$WORK/pulse" line
  mkdir -p "$pulse_dir"
  at_exit "$(printf 'bash %q stop %q >/dev/null 2>&1' "$SOURCE/tests/support/pulse-null-sink.sh" "$pulse_dir")"
  line=$(bash "$SOURCE/tests/support/pulse-null-sink.sh" start "$pulse_dir" 2>"$WORK/pulse.log") || return 1
  export "${line?}"
}

# The local service's test routes (the service runs with --control): route, JSON body.
control() { curl -s -X POST -H 'Content-Type: application/json' -d "$2" "$url/control/$1"; }

# More VAR=value words for the program's environment, and its arguments (see launch_app).
APP_ENV=()
APP_ARGS=()

# mean brightness (0..1) of a region of a screenshot: file, x, y, width, height
mean() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:mean]' info:; }

# share of dark pixels (the notes and staves of a score) in a region
dark_share() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 35% -negate -format '%[fx:mean]' info:
}

# share of the theme colour (0x3498DB) in a region
theme_share() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 6% -fill black +opaque '#3498DB' -fill white -opaque '#3498DB' \
    -format '%[fx:mean]' info:
}

above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# A fresh home for one copy of the program under the work folder: sets home and home_env, the
# variables that point the program at it.
prepare_home() {
  home="$WORK/$1"
  mkdir -p "$home/runtime"; chmod 700 "$home/runtime"
  home_env=(HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime")
}

# The home's preferences: the local service's address and a 1000 x 700 window, then the given
# JSON members (",\"Key\":value...").
write_config() {
  mkdir -p "$home/.local/share/Velmora/Velmora"
  echo "{\"TestApiHost\":\"$url/api\",\"WindowWidth\":1000.0,\"WindowHeight\":700.0$*}" \
    >"$home/.local/share/Velmora/Velmora/Velmora.config"
}

# The preference member that names the local service as the download host from the start (for
# write_config): without it the first score may be fetched from the built-in default host, which
# no run serves, before the service's host list arrives.
local_hosts() {
  printf ',"Hosts":"{\\"uploadHost\\":\\"%s\\",\\"groupNames\\":\\"本地线路\\",\\"downloadHosts\\":[{\\"url\\":\\"%s\\",\\"group\\":1,\\"type\\":3}]}"' "$url" "$url"
}

# Starts the program on the prepared home, its output in the home's app.log or the given file,
# and waits for its window; sets app, win, wx, wy, ww, wh. A script may set APP_ENV to more
# VAR=value words for the program and APP_ARGS to its arguments. The window is found by the process, so a second copy of the
# program never takes the first one's window for its own.
launch_app() {
  local log="$home/${1:-app.log}"
  env "${home_env[@]}" "${APP_ENV[@]}" "$PROGRAM" "${APP_ARGS[@]}" >"$log" 2>&1 &
  app=$!
  pids+=($app)
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --all --onlyvisible --pid "$app" --name '^Velmora$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$app" 2>/dev/null || { stop_on_sanitizer_report; echo "the program ended before its window showed"; cat "$log"; exit 1; }
    sleep 0.05
  done
  [ -n "$win" ] || { echo "no window titled Velmora"; cat "$log"; exit 1; }
  client_geometry
}

# Starts the program with a fresh home holding the given preferences (see write_config).
start_app() {
  prepare_home "$1"; shift
  write_config "$@"
  launch_app
}

# The client area of the main window on the screen (without the window manager's frame).
client_geometry() {
  local info; info=$(xwininfo -id "$win")
  wx=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  wy=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  ww=$(awk '/Width:/ { print $NF }' <<<"$info")
  wh=$(awk '/Height:/ { print $NF }' <<<"$info")
}

# Waits until the score area shows a score (dark notes on a light page); answers the screenshot.
wait_for_score() {
  local shot="$1" minimum="$2"
  for _ in $(seq 60); do
    stop_on_sanitizer_report
    import -window root "$shot"
    local share; share=$(dark_share "$shot" "$wx" $((wy + 60)) "$((ww - 20))" "$((wh - 120))")
    above "$share" "$minimum" && return 0
    sleep 0.25
  done
  return 1
}

stop_app() {
  wmctrl -c Velmora
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || { wait "$app"; local code=$?; stop_on_sanitizer_report; return $code; }
    sleep 0.1
  done
  kill -9 "$app"; return 1
}

# Where a side-menu entry lies ("x y" in window coordinates): the entries stand in rows of three
# that share the 280-wide menu, below its 46-high header.
menu_entry() {
  local entries=(用户中心 数据下载 存储管理 数据传输 使用场景 Lrc编辑 歌词编辑 歌谱上传 歌曲上传)
  local xs=(45 140 230) i
  for i in "${!entries[@]}"; do
    if [ "${entries[$i]}" = "$1" ]; then
      echo "${xs[$((i % 3))]} $((71 + 47 * (i / 3)))"
      return 0
    fi
  done
  echo "menu_entry: no entry $1" >&2
  return 1
}

# A click in window coordinates, then a pause (seconds, default 1).
click() { stop_on_sanitizer_report; xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-1}"; }

# A screenshot of the whole screen as WORK/NAME.png, once the last step has been drawn.
shot() { sleep 0.4; stop_on_sanitizer_report; import -window root "$WORK/$1.png"; }

# Screenshots as WORK/NAME.png until the given command, with the shot's path added as its last
# argument, succeeds: the screen then shows what the script waits for. Fails after SECONDS.
shot_until() {
  local name="$1" seconds="$2" deadline
  shift 2
  deadline=$((SECONDS + seconds))
  while :; do
    import -window root "$WORK/$name.png"
    "$@" "$WORK/$name.png" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.25
  done
}

# Opens the side menu from the bar's left end, shot as WORK/NAME.png; its rows in the theme colour
# show it is open. The first click after the score appears may go to the start's hint, so it
# tries three times. A script may look at another part of the rows: x and width (default 20, 240).
open_side_menu() {
  local x="${2:-20}" width="${3:-240}"
  for _ in 1 2 3; do
    sleep 1; click 17 23 1.2
    shot "$1"
    above "$(theme_share "$WORK/$1.png" $((wx + x)) $((wy + 52)) "$width" 36)" 0.6 && return 0
  done
  return 1
}

# Logs in with the side menu's "用户中心" form, the menu being open: login name, password, the
# pause after the form is sent (default 2.5), and a screenshot name for the filled form if given.
log_in() {
  click $(menu_entry 用户中心) 1.2
  click 160 102; xdotool type --delay 40 "$1"
  click 160 140; xdotool type --delay 40 "$2"
  [ -n "${4:-}" ] && shot "$4"
  click 160 186 "${3:-2.5}"
}

# How many log-ins reached the local service (it runs with --control).
logins() { control stats '{}' | grep -o '"/account/login":[0-9]*' | grep -o '[0-9]*$' || echo 0; }

# Waits until more log-ins than the given count reached the local service; fails after 10 s.
wait_for_logins() {
  for _ in $(seq 40); do [ "$(logins)" -gt "$1" ] && return 0; sleep 0.25; done
  return 1
}

# Opens the number pad with the number between the paging buttons; sets number_x and pad (the
# pad's window) and fails when no pad opened. The toolbar row ends 280 before the edge, the words
# button and maybe the song-mode button stand between the number and that edge. A miss pages the
# book, which the pad's absolute entry does not mind; the words button is never tried, as it
# would swap the score for its words.
open_number_pad() {
  local offset share
  for offset in 154 114; do
    number_x=$((ww - 280 - offset))
    click "$number_x" 23 0.8
    # The pad is a sheet along the bottom of the window, 302 wide and centred, in the theme colour.
    import -window root "$WORK/number-pad-check.png"
    share=$(theme_share "$WORK/number-pad-check.png" $((wx + ww / 2 - 140)) $((wy + wh - 200)) 280 150)
    above "$share" 0.5 && return 0
  done
  return 1
}
