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

# The local service on a port of its own, serving the sample catalogue, with more options if
# given; sets url.
start_local_service() {
  local line
  coproc SVC { exec "$SERVICE" --port 0 --content "$BUILD/data/sample-content" --state "$WORK/service.db" \
    --catalogue-sql "$SOURCE/assets/sql" "$@" 2>"$WORK/service.log"; }
  pids+=("$SVC_PID")
  read -r -t 10 line <&"${SVC[0]}" || { echo "the local service gave no address"; exit 1; }
  url="${line#listening on }"
}

# The program's window and what its pixels show; they use PROGRAM, WORK, url and pids.
APP_ENV=()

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

# Starts the program with a fresh home holding the given preferences; sets app, win, wx, wy.
# A script may set APP_ENV to more VAR=value words for the program.
start_app() {
  local home="$WORK/$1"; shift
  mkdir -p "$home/.local/share/Velmora/Velmora" "$home/runtime"; chmod 700 "$home/runtime"
  echo "{\"TestApiHost\":\"$url/api\",\"WindowWidth\":1000.0,\"WindowHeight\":700.0$*}" \
    >"$home/.local/share/Velmora/Velmora/Velmora.config"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$home/runtime" env "${APP_ENV[@]}" "$PROGRAM" >"$home/app.log" 2>&1 &
  app=$!
  pids+=($app)
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$app" 2>/dev/null || { echo "the program ended before its window showed"; cat "$home/app.log"; exit 1; }
    sleep 0.05
  done
  [ -n "$win" ] || { echo "no window titled Velmora"; exit 1; }
  client_geometry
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
    kill -0 "$app" 2>/dev/null || { wait "$app"; return $?; }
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
