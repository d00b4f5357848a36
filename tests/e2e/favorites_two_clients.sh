#!/usr/bin/env bash
# Two clients of one account, each with its own home, against one local service under Xvfb:
# A collects favourites while the service's favourite routes fail and sends them with "刷新";
# B's log-in brings them and the tab "收藏" is amber on one of them; B changes them and A's next
# "刷新" brings B's changes. At the end both personal.db files and the service agree.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more "sqlite3 curl"

start_desktop
# No session bus: the password stays in memory for the run, and no keyring prompt covers the window.
APP_ENV=("DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus")

start_local_service --control
echo "local service at $url"

# share of the amber favourite colour (0xFFD740) in a region
amber_share() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill black +opaque '#FFD740' -fill white -opaque '#FFD740' \
    -format '%[fx:mean]' info:
}
live_rows() { sqlite3 "$1" "select ImageId||':'||CollectionId from FavoriteImage where IsDeleted=0 order by 1" | tr '\n' ' '; }
service_rows() {
  sqlite3 "$WORK/service.db" \
    "select imageId||':'||collectionId from favorite_images where loginName='duo' and isDeleted=0 order by 1" | tr '\n' ' '
}

declare -A APP WIN
# Starts a client and keeps its process and window under its name.
start_client() {
  start_app "$1" "$(local_hosts)"
  APP[$1]=$app; WIN[$1]=$win
}
use() { app=${APP[$1]}; win=${WIN[$1]}; xdotool windowactivate --sync "$win" 2>/dev/null; client_geometry; }
long_press() { xdotool mousemove --window "$win" "$1" "$2" mousedown 1; sleep 1; xdotool mouseup 1; sleep 1.5; }

# Logs the named client in as duo through the side menu's "用户中心" and closes the side panel again.
log_in_client() {
  local before; before=$(logins)
  open_side_menu "$1-menu"
  log_in duo pw123456 1.5 "$1-login"
  wait_for_logins "$before" || fail "$1: no log-in reached the service"
  sleep 1.5
  click 17 23 1
}

control account '{"loginName":"duo","password":"pw123456"}' | grep -q '"loginName":"duo"' || fail "no account made"
# The score screen's tool bar with no side panel: "<" 560, ">" 656, "收藏" 895.
PREV=520; NEXT=616; STAR=895

# --- A: three favourites and one removal while the favourite routes fail -----------------------
start_client a
wait_for_score "$WORK/a-0.png" 0.01 || fail "A shows no score"
log_in_client a
for route in /favorite/image /favorite/image/delete /favorite/images; do
  control fault "{\"route\":\"$route\",\"fault\":\"status:500\"}" >/dev/null
done
long_press $STAR 23
click $NEXT 23 1; long_press $STAR 23
click $NEXT 23 1; long_press $STAR 23
click $PREV 23 1; long_press $STAR 23
A_DB="$WORK/a/.local/share/Velmora/Velmora/.db/personal.db"
for _ in $(seq 20); do [ "$(live_rows "$A_DB")" = "1001:0 1003:0 " ] && break; sleep 0.25; done
[ "$(live_rows "$A_DB")" = "1001:0 1003:0 " ] || fail "A's table after the changes: $(live_rows "$A_DB")"
unconfirmed() { sqlite3 "$A_DB" "select count(*) from FavoriteImage where ut=0"; }
[ "$(unconfirmed)" = 3 ] || fail "A's rows were confirmed by a failing service ($(unconfirmed) unconfirmed)"
control clear-faults '{}' >/dev/null
# The tap opens "歌谱收藏"; its "刷新" sends what is still unconfirmed and merges the replies.
click $STAR 23 1.5
REFRESH_X=296; REFRESH_Y=101
click $REFRESH_X $REFRESH_Y 2
for _ in $(seq 20); do [ "$(service_rows)" = "1001:0 1003:0 " ] && break; sleep 0.25; done
[ "$(service_rows)" = "1001:0 1003:0 " ] || fail "the service holds $(service_rows) after A's refresh"
click $REFRESH_X $REFRESH_Y 2
for _ in $(seq 20); do [ "$(unconfirmed)" = 0 ] && break; sleep 0.25; done
[ "$(unconfirmed)" = 0 ] || fail "A still has $(unconfirmed) unconfirmed rows after two refreshes"
shot a-panel
panel_rows=$(dark_share "$WORK/a-panel.png" $((wx + 10)) $((wy + 160)) 260 100)
above "$panel_rows" 0.01 || fail "A's panel lists nothing ($panel_rows)"

# --- B: its log-in brings A's two; the tab is amber on the shown score 1 -----------------------
start_client b
wait_for_score "$WORK/b-0.png" 0.01 || fail "B shows no score"
log_in_client b
B_DB="$WORK/b/.local/share/Velmora/Velmora/.db/personal.db"
for _ in $(seq 20); do [ "$(live_rows "$B_DB")" = "1001:0 1003:0 " ] && break; sleep 0.25; done
[ "$(live_rows "$B_DB")" = "1001:0 1003:0 " ] || fail "B's log-in brought $(live_rows "$B_DB")"
# The tab takes its colour when the score is shown again after the log-in's merge.
click $NEXT 23 1; click $PREV 23 1.2
star_amber() { star=$(amber_share "$1" $((wx + STAR - 30)) "$wy" 60 46); above "$star" 0.02; }
star_white() { ! star_amber "$1"; }
shot_until b-amber 10 star_amber
above "$star" 0.02 || fail "the tab 收藏 is not amber on B's favourite score 1 ($star)"
click $NEXT 23 1.2
shot_until b-white 10 star_white
above 0.02 "$star" || fail "the tab 收藏 is amber on score 2, no favourite ($star)"
click $STAR 23 1.5
shot b-panel
click $STAR 23 1
# B removes score 1 and adds score 4, online: both go up at once.
click $PREV 23 1; long_press $STAR 23
click $NEXT 23 1; click $NEXT 23 1; click $NEXT 23 1; long_press $STAR 23
for _ in $(seq 20); do [ "$(service_rows)" = "1003:0 1004:0 " ] && break; sleep 0.25; done
[ "$(service_rows)" = "1003:0 1004:0 " ] || fail "the service holds $(service_rows) after B's changes"

# --- A: "刷新" brings B's changes --------------------------------------------------------------
use a
click $REFRESH_X $REFRESH_Y 2
for _ in $(seq 20); do [ "$(live_rows "$A_DB")" = "1003:0 1004:0 " ] && break; sleep 0.25; done
shot a-final
a_rows=$(live_rows "$A_DB"); b_rows=$(live_rows "$B_DB"); s_rows=$(service_rows)
echo "live rows: A $a_rows| B $b_rows| service $s_rows"
[ "$a_rows" = "1003:0 1004:0 " ] || fail "A lists $a_rows"
[ "$a_rows" = "$b_rows" ] && [ "$b_rows" = "$s_rows" ] || fail "the three sides disagree"
for name in a b; do use $name; stop_app || fail "$name did not end cleanly"; done

e2e_end
