#!/usr/bin/env bash
# Cross-builds the host's Windows layer with its resources and test program, then runs the
# program under Wine on a display of its own with a fresh prefix. Exit 77 without the tools.
# usage: run_under_wine.sh <source folder> <work folder> <velmora.ico>
set -uo pipefail
SOURCE="$(cd "$1" && pwd)"; WORK="$2"; ICO="$3"
for tool in x86_64-w64-mingw32-g++ x86_64-w64-mingw32-windres wine wineserver Xvfb cmake ninja; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$ICO" ] || { echo "no icon at $ICO"; exit 1; }
mkdir -p "$WORK"; WORK="$(cd "$WORK" && pwd)"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$SOURCE/tests/host/win32" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  --toolchain "$SOURCE/cmake/mingw-w64-x86_64.cmake" -DVELMORA_ICON_ICO="$ICO" "${launcher[@]}" >/dev/null || exit 1
cmake --build "$WORK/build" || exit 1

export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
rm -rf "$WINEPREFIX"
# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() { wineserver -k >/dev/null 2>&1; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")"

wine "$WORK/build/tst_win32_layer.exe" "中文" "a b" "" 'x"y'
