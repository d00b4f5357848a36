#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus, then fuzzes it for SECONDS. New inputs go to a
# scratch corpus under WORK, never into the checked-in seeds; a crash input is kept there as
# crash-*, leak-*, timeout-* or oom-* and its path printed.
#   run_target.sh BINARY FUZZ_SOURCE_DIR NAME SECONDS WORK [extra libFuzzer flags...]
set -euo pipefail
binary=$1 source_dir=$2 name=$3 seconds=$4 work=$5
shift 5
seeds=$source_dir/corpus/$name
scratch=$work/$name/corpus
artifacts=$work/$name/artifacts
mkdir -p "$scratch" "$artifacts"
flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1
       -artifact_prefix="$artifacts/")
if [ -f "$source_dir/dict/$name.dict" ]; then flags+=(-dict="$source_dir/dict/$name.dict"); fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_LOGGING_RULES='*.debug=false'
export LC_ALL=C.UTF-8
status=0
"$binary" "${flags[@]}" "$@" "$scratch" "$seeds" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz target $name failed (exit $status); inputs kept in $artifacts:" >&2
  ls -1 "$artifacts" >&2 || true
fi
exit "$status"
