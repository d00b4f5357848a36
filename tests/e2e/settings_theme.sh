#!/usr/bin/env bash
# Runs the real program against the local service under Xvfb, with a stand-in desktop portal on
# a private session bus: the settings page, "深色" and a colour pick recolouring the 46-high
# bars, "跟随系统" following the portal's light scheme, and a switch of the portal to dark
# turning the running program dark. Screenshots stay in the work folder; the checks read their
# pixels and the preferences file the run leaves.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2" --more dbus-daemon --built "service portal samples"


# share of one colour in a region of a screenshot: file, colour, x, y, width, height
colour_share() {
  convert "$1" -crop "$5x$6+$3+$4" +repage -fuzz 6% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:mean]' info:
}
# The share of a colour in the top bar of the score, right of the tabs and left of the toolbar.
bar_share() { colour_share "$WORK/$1.png" "$2" $((wx + 300)) $((wy + 4)) 200 38; }

start_desktop
start_local_service
echo "local service at $url"

# A private session bus whose portal is the stand-in alone, light to begin with.
coproc BUS { exec dbus-daemon --session --nofork --print-address 2>"$WORK/bus.log"; }
pids+=("$BUS_PID")
read -r -t 10 bus <&"${BUS[0]}" || { echo "the bus gave no address"; exit 1; }
coproc PORTALP { DBUS_SESSION_BUS_ADDRESS="$bus" exec "$PORTAL" 2 2>"$WORK/portal.log"; }
pids+=("$PORTALP_PID")
read -r -t 10 ready <&"${PORTALP[0]}" || { echo "the stand-in portal did not start"; cat "$WORK/portal.log"; exit 1; }
APP_ENV=("DBUS_SESSION_BUS_ADDRESS=$bus")

# Every tip was seen, so no snack bar covers the side menu's lower rows.
start_app run ',"UsedNotes":"<100><101><102><103><104><105><106><108>"'
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
light=$(bar_share 1-score '#3498DB')
echo "start: light bar share $light"
above "$light" 0.6 || fail "the bars do not start in the light colour ($light)"

# The side menu, then its settings button at the header's end.
open_side_menu 2-menu
click 257 23 1.2
shot 3-settings
# The page took the menu's place: where "用户中心" was, the page's own background shows.
settings=$(colour_share "$WORK/3-settings.png" '#3498DB' $((wx + 20)) $((wy + 52)) 240 36)
echo "settings page: theme colour share $settings where the menu's first row was"
above 0.1 "$settings" || fail "the settings page did not open ($settings)"

# "深色": the page turns dark and, once closed, the bars show the dark colour.
click 86 98 1.2
shot 4-dark-settings
click 16 22 1
shot 5-dark
dark=$(bar_share 5-dark '#656D78')
page=$(mean "$WORK/5-dark.png" $((wx + 10)) $((wy + 60)) 200 200)
echo "深色: dark bar share $dark, page brightness $page"
above "$dark" 0.6 || fail "深色 did not recolour the bars ($dark)"

# A colour pick in the dark theme: the chooser above the "主色调" bar, its first tile.
click 17 23 1.2
click 100 $((wh - 23)) 1
shot 6-chooser
click 38 $((wh - 46 - 296 + 41 + 25)) 1
shot 7-picked
chooser=$(colour_share "$WORK/7-picked.png" '#E51C23' $((wx + 12)) $((wy + wh - 46 - 296)) 256 40)
echo "colour pick: header share $chooser of the chooser above the 主色调 bar"
above "$chooser" 0.6 || fail "the chooser is not above its bar in the picked colour ($chooser)"
# The side menu lies beside the score in a wide window; the score bar's menu button closes it.
click 297 23 1
shot 8-red
red=$(bar_share 8-red '#E51C23')
echo "colour pick: picked bar share $red"
above "$red" 0.6 || fail "the colour pick did not recolour the bars ($red)"

# "跟随系统" with the portal light: the light colour again, untouched by the dark pick.
click 17 23 1.2
click 257 23 1.2
click 148 98 1.2
click 16 22 1
shot 9-system-light
system=$(bar_share 9-system-light '#3498DB')
echo "跟随系统 (portal light): light bar share $system"
above "$system" 0.6 || fail "跟随系统 did not follow the light portal ($system)"

# The desktop switches to dark while the program runs.
echo 1 >&"${PORTALP[1]}"
sleep 1.5
shot 10-system-dark
followed=$(bar_share 10-system-dark '#E51C23')
page=$(mean "$WORK/10-system-dark.png" $((wx + 20)) $((wy + 120)) 200 200)
echo "portal dark: picked dark bar share $followed, score page brightness $page"
above "$followed" 0.6 || fail "the running program did not turn dark with the portal ($followed)"
above 0.3 "$page" || fail "the page did not turn dark with the portal ($page)"

stop_app || fail "the run did not end cleanly"
config="$WORK/run/.local/share/Velmora/Velmora/Velmora.config"
grep -q '"ThemeType":0' "$config" || fail "ThemeType 0 was not stored: $(cat "$config")"
grep -q '"ColorPrimaryDark":4293205027' "$config" || fail "the dark pick was not stored: $(cat "$config")"
if grep -q '"ColorPrimary":' "$config"; then fail "the dark pick changed ColorPrimary: $(cat "$config")"; fi

e2e_end
