#!/usr/bin/env bash
# Builds the fuzz targets (clang, build/fuzz) and fuzzes each of them for SECONDS (default 600),
# all side by side, one core each. Every target starts from its seeds and the inputs found by
# earlier runs (build/fuzz/fuzz-long/<name>/corpus); crash inputs stay in
# build/fuzz/fuzz-long/<name>/artifacts and are listed at the end with each target's runs.
#   scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
bash scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-6}"
work=build/fuzz/fuzz-long
if [ $# -gt 0 ]; then
  names=("$@")
else
  mapfile -t names < <(find build/fuzz/fuzzers -maxdepth 1 -type f -name 'fuzz_*' -executable -printf '%f\n' |
                       sed 's/^fuzz_//' | sort)
fi
pids=()
for name in "${names[@]}"; do
  mkdir -p "$work/$name"
  tests/fuzz/run_target.sh "build/fuzz/fuzzers/fuzz_$name" tests/fuzz "$name" "$seconds" "$work" \
    >"$work/$name/log.txt" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || failed=1
done
printf '%-28s %12s %8s\n' target runs crashes
for name in "${names[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log.txt" | grep -o '[0-9]*$' || echo '?')
  crashes=$(find "$work/$name/artifacts" -type f | wc -l)
  printf '%-28s %12s %8s\n' "$name" "${runs:-?}" "$crashes"
  find "$work/$name/artifacts" -type f -printf '    %p\n'
done
exit "$failed"
