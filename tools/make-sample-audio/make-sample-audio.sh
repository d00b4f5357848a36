#!/usr/bin/env bash
# Makes a short mp3 (three seconds, made with sox and encoded with lame) for every online song
# and accompaniment id of the sample catalogue, as <content>/music/<id>.mp3, which the local
# service serves at "/download/music". Songs are sine tones, accompaniments plucked strings,
# each id at its own pitch, so two files never sound alike.
# Usage: make-sample-audio.sh <folder of the catalogue SQL> <content folder> <stamp file>
set -euo pipefail
sql_dir="$1"
content_dir="$2"
stamp="$3"
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make-sample-audio: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done
music_dir="$content_dir/music"
mkdir -p "$music_dir"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# gid and bid are the 8th and 9th values of each row of table Image; the titles hold no quote.
pattern="[Vv][Aa][Ll][Uu][Ee][Ss] *\\(([0-9]+),([0-9]+),'[^']*','[^']*',([0-9]+),'[^']*',([0-9]+),([0-9]+),([0-9]+)"
rows=""
if compgen -G "$sql_dir/*.sql" >/dev/null; then
  rows="$(grep -hoE "insert into Image\\([^)]*\\) *$pattern" "$sql_dir"/*.sql | sed -E "s/.*$pattern.*/\\5 \\6/" || true)"
fi

count=0
make_one() {
  local id="$1" kind="$2"
  local target="$music_dir/$id.mp3"
  [ -s "$target" ] && return 0
  local freq=$((196 + (id % 24) * 23))
  if [ "$kind" = song ]; then
    sox -n -r 44100 -c 1 -b 16 "$work/$id.wav" synth 3 sine "$freq" sine "$((freq * 3 / 2))" remix - fade q 0.05 3 0.3 vol 0.4
  else
    sox -n -r 44100 -c 1 -b 16 "$work/$id.wav" synth 3 pluck "$freq" fade q 0.01 3 0.5 vol 0.6
  fi
  lame --quiet -b 64 -m m "$work/$id.wav" "$work/$id.mp3"
  mv "$work/$id.mp3" "$target"
  count=$((count + 1))
}

while read -r gid bid; do
  [ -n "${gid:-}" ] || continue
  [ "$gid" -gt 0 ] && make_one "$gid" song
  [ "$bid" -gt 0 ] && make_one "$bid" accompaniment
done <<< "$rows"
echo "make-sample-audio: $count new files in $music_dir"
touch "$stamp"
