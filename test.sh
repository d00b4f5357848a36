#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs every test with ctest: once on the normal
# debug build, then again under AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end
# runs of the real program and the real-audio tests included, then each parser's fuzz target for
# a few seconds (clang, build/fuzz). VELMORA_SKIP_ASAN=1 skips the second pass,
# VELMORA_SKIP_FUZZ=1 the third. It first checks that every C++ file is formatted as .clang-format
# says.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
bash scripts/check-format.sh
JOBS="${JOBS:-$(nproc)}"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$JOBS"
ctest --preset dev -j "$JOBS"
if [ "${VELMORA_SKIP_ASAN:-0}" != "1" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$JOBS"
  # Leak reports come from the desktop libraries' one-time allocations, not from the app. The
  # first report ends the program that made it. The Windows layer is cross-built without the
  # sanitizers and runs under Wine, so it is left to the first pass.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan -j "$JOBS" -LE wine
fi
if [ "${VELMORA_SKIP_FUZZ:-0}" != "1" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  ctest --preset fuzz -j "$JOBS"
fi
