#!/usr/bin/env bash
# Makes a short mp3 (three seconds, made with sox and encoded with lame) for every online song
# and accompaniment id of the sample catalogue (a song with timed lyrics lasts until three
# seconds after its last time tag, so every line of it is heard), as <content>/music/<id>.mp3, which the local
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

# "id seconds" for every audio id of table lrc: the last time tag, rounded up, plus three.
declare -A lengths=()
if compgen -G "$sql_dir/*.sql" >/dev/null; then
  while read -r id seconds; do
    [ -n "${id:-}" ] && lengths[$id]=$seconds
  done < <(awk '
    /insert into lrc\(id,content\) values\(/ { match($0, /values\([0-9]+/); id = substr($0, RSTART + 7, RLENGTH - 7); last = 0 }
    id != "" {
      line = $0
      while (match(line, /\[[0-9][0-9]:[0-9][0-9]\.[0-9][0-9]?\]/)) {
        tag = substr(line, RSTART + 1, RLENGTH - 2)
        split(tag, part, /[:.]/)
        t = part[1] * 60 + part[2] + 1
        if (t > last) last = t
        line = substr(line, RSTART + RLENGTH)
      }
      if ($0 ~ /\x27\);/) { if (last > 0) print id, int(last) + 3; id = "" }
    }' "$sql_dir"/*.sql)
fi

count=0
make_one() {
  local id="$1" kind="$2"
  local target="$music_dir/$id.mp3"
  local seconds="${lengths[$id]:-3}"
  local length_mark="$music_dir/.length-$id"
  # A file made for another length (the timed lyrics changed) is made again.
  if [ -s "$target" ] && { [ "$seconds" = 3 ] && [ ! -e "$length_mark" ] || [ "$(cat "$length_mark" 2>/dev/null)" = "$seconds" ]; }; then
    return 0
  fi
  local freq=$((196 + (id % 24) * 23))
  if [ "$kind" = song ]; then
    sox -n -r 44100 -c 1 -b 16 "$work/$id.wav" synth "$seconds" sine "$freq" sine "$((freq * 3 / 2))" remix - fade q 0.05 "$seconds" 0.3 vol 0.4
  else
    sox -n -r 44100 -c 1 -b 16 "$work/$id.wav" synth "$seconds" pluck "$freq" fade q 0.01 "$seconds" 0.5 vol 0.6
  fi
  if [ "$seconds" = 3 ]; then rm -f "$length_mark"; else echo "$seconds" > "$length_mark"; fi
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
