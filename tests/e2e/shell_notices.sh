#!/usr/bin/env bash
# Runs the real program against the local service under Xvfb: the home banner from the online
# configuration five seconds after the start, on the same day's next start the service's message
# sheet instead, and the main window's keys: Ctrl+Right pages to the next score, End scrolls.
# Screenshots stay in the work folder; the checks read their pixels.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"

start_desktop

# The local service serves the sample catalogue and its score images on a port of its own.
BANNER="{\"count\":1,\"begin\":\"2020-01-01\",\"end\":\"2099-01-01\",\"deadline\":\"2099-01-01\",\"id\":\"e2e\",\"showtime\":60,\"title\":\"示例横幅：本周新歌\",\"url\":\"https://example.org/\"}"
MESSAGE="[{\"id\":\"e2e1\",\"url\":\"https://example.org/\",\"button\":\"知道了\",\"title\":\"服务通知\",\"msg\":\"<p>这是一条来自服务的消息。</p>\",\"enabled\":true}]"
start_local_service --config "ButtonInfo=$BANNER" --config "Message=$MESSAGE"
echo "local service at $url"

# --- light theme, wide window --------------------------------------------------------------

# share of pixels that differ between two screenshots in a region
changed_share() {
  convert "$1" "$2" -crop "$5x$6+$3+$4" +repage -compose difference -composite -colorspace Gray \
    -threshold 8% -format '%[fx:mean]' info:
}

# --- first start: the banner --------------------------------------------------------------------
installed=$(( ($(date +%s) - 30 * 86400) * 1000 ))
start_app first ",\"InstallTime\":$installed"
wait_for_score "$WORK/1-score.png" 0.01 || fail "the default score is not drawn"
sleep 6.5
import -window root "$WORK/2-banner.png"
# The banner sits in the lower right corner of the main page, in the theme colour.
banner=$(theme_share "$WORK/2-banner.png" "$((wx + ww - 320))" "$((wy + wh - 140))" 320 140)
before=$(theme_share "$WORK/1-score.png" "$((wx + ww - 320))" "$((wy + wh - 140))" 320 140)
echo "banner: theme colour share $banner in the lower right corner (before: $before)"
above "$banner" 0.08 || fail "no banner in the lower right corner ($banner)"
stop_app || fail "the first run did not end cleanly"

# --- second start of the day: the message sheet instead of the spent banner ------------------------
# The same home again, its preferences as the first run left them.
prepare_home first
launch_app app2.log
wait_for_score "$WORK/3-score.png" 0.01 || fail "the default score is not drawn on the second start"

# The keys act before the sheet comes: Ctrl+Right pages, End scrolls to the score's end.
xdotool key --window "$win" ctrl+Right
sleep 1
import -window root "$WORK/4-next-score.png"
paged=$(changed_share "$WORK/3-score.png" "$WORK/4-next-score.png" "$wx" "$((wy + 60))" "$((ww - 20))" "$((wh - 120))")
echo "Ctrl+Right: changed share $paged of the score area"
above "$paged" 0.01 || fail "Ctrl+Right did not page to the next score ($paged)"
xdotool key --window "$win" End
sleep 1
import -window root "$WORK/5-end.png"
scrolled=$(changed_share "$WORK/4-next-score.png" "$WORK/5-end.png" "$wx" "$((wy + 60))" "$((ww - 20))" "$((wh - 120))")
echo "End: changed share $scrolled of the score area"
above "$scrolled" 0.01 || fail "End did not scroll the score ($scrolled)"

sleep 5
import -window root "$WORK/6-message.png"
sheet=$(changed_share "$WORK/5-end.png" "$WORK/6-message.png" "$wx" "$((wy + wh / 2))" "$ww" "$((wh / 2))")
echo "message sheet: changed share $sheet of the lower half"
above "$sheet" 0.2 || fail "no message sheet on the second start ($sheet)"
stop_app || fail "the second run did not end cleanly"

e2e_end
