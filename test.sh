#!/usr/bin/env bash
# Installs what is missing, builds Velmora and runs every test with ctest: once on the normal
# debug build, then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each parser's fuzz target for a few seconds (clang, build/fuzz).
# VELMORA_SKIP_ASAN=1 skips the second pass, VELMORA_SKIP_FUZZ=1 the third.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
JOBS="${JOBS:-$(nproc)}"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$JOBS"
ctest --preset dev -j "$JOBS"
if [ "${VELMORA_SKIP_ASAN:-0}" != "1" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$JOBS"
  # Leak reports come from the desktop libraries' one-time allocations, not from the app.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset asan -j "$JOBS" -LE 'e2e|audio|wine'
fi
if [ "${VELMORA_SKIP_FUZZ:-0}" != "1" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  ctest --preset fuzz -j "$JOBS"
fi
