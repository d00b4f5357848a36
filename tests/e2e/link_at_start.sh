#!/usr/bin/env bash
# Runs the real program under Xvfb with no copy running and a score link as its argument, as the
# desktop starts it for a link: the first score drawn must be the linked entry, not the score the
# start would show otherwise. Screenshots stay in the work folder.
set -uo pipefail
source "$(dirname "$0")/support/desktop.sh"
e2e_begin "$1" "$2"
start_desktop
start_local_service

shown_title() { grep -o 'ImageView ListenableBuilder [^ ]*' "$home/app.log" | tail -1 | awk '{ print $3 }'; }

APP_ARGS=('velmora:image?id=1004')
start_app linked
wait_for_score "$WORK/1-linked.png" 0.01 || fail "no score is drawn"
title=""
for _ in $(seq 40); do
  title=$(shown_title)
  [ "$title" = "远方满心间" ] && break
  sleep 0.25
done
echo "shown after the start: $title"
[ "$title" = "远方满心间" ] || fail "the start shows \"$title\", not the linked entry 1004"
# The score the start chose must not take over once it has loaded.
sleep 2
title=$(shown_title)
[ "$title" = "远方满心间" ] || fail "the linked score gave way to \"$title\""
stop_app || fail "the program did not end cleanly"
e2e_end
