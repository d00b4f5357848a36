#!/bin/sh
# Run under dbus-run-session. Starts gnome-keyring's Secret Service on that private session
# bus with a fresh login keyring kept in the folder $1, unlocked with a throw-away password,
# prints "bus=<address>" once the service answers, and keeps it running until standard input
# closes. A line "error=<why>" and exit status 1 say why it could not start.
set -u
dir=$1
mkdir -p "$dir/home/.local/share" "$dir/home/.config" "$dir/run"
chmod 700 "$dir/run"
export HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" XDG_CONFIG_HOME="$dir/home/.config"
export XDG_RUNTIME_DIR="$dir/run"

unlock=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
printf '%s' "$unlock" | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$dir/keyring.out" 2>"$dir/keyring.log" &
keyring=$!
trap 'kill "$keyring" 2>/dev/null' EXIT

tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$keyring" 2>/dev/null; then
    echo "error=the Secret Service did not come up: $(tr '\n' ' ' <"$dir/keyring.log")"
    exit 1
  fi
  sleep 0.05
done
echo "bus=$DBUS_SESSION_BUS_ADDRESS"
cat >/dev/null
