#!/usr/bin/env bash
# make fuzz: runs every fuzz target of the asan build (build/asan/bin/fuzz_*) for FUZZ_SECONDS
# seconds each (default 600), one after the other. Each target's corpus lives in
# ~/.cache/velmor/fuzz-corpus/<name> (VELMOR_FUZZ_CACHE overrides the folder), so every run goes on
# from what the earlier ones found; the seeds of fuzz/corpus/<name> are read alongside. A finding is
# minimised and saved under fuzz/regressions/<name>/, which every make test replays. Ends with one
# line "N passed, N failed" (a target passes when its run ends without a finding). FUZZ_TARGETS
# (names, blank-separated) runs only those.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-600}
cache=${VELMOR_FUZZ_CACHE:-$HOME/.cache/velmor/fuzz-corpus}
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
logs=build/asan/fuzz-runs; mkdir -p "$logs"
passed=0; failed=0

for f in build/asan/bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=${f##*/fuzz_}
  [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $name "* ]] || continue
  corpus="$cache/$name"; mkdir -p "$corpus"
  seeds=(); [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  artifacts=$(mktemp -d); log="$logs/$name.log"
  nice "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" \
    "$corpus" "${seeds[@]}" > "$log" 2>&1
  rc=$?
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  findings=("$artifacts"/*)
  if [ $rc -eq 0 ] && [ ! -e "${findings[0]}" ]; then
    echo "[fuzz] $name: ${seconds} s, ${runs:-0} runs, no finding ($(ls "$corpus" | wc -l) corpus files)"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "[fuzz] $name: FINDING after ${runs:-?} runs (log $log)"
    grep -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|deadly signal|ALARM|out-of-memory' "$log" | head -n 5
    mkdir -p "fuzz/regressions/$name"
    for found in "$artifacts"/*; do
      [ -f "$found" ] || continue
      kind=$(basename "$found"); kind=${kind%%-*}
      small="$artifacts/min-$(basename "$found")"
      # Crashes and leaks shrink to the bytes that still fail; a slow or huge input is kept whole.
      if [ "$kind" = crash ] || [ "$kind" = leak ]; then
        nice "$f" -minimize_crash=1 -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
          -exact_artifact_path="$small" "$found" >> "$log" 2>&1
      fi
      [ -s "$small" ] || cp "$found" "$small"
      saved="fuzz/regressions/$name/$kind-$(sha1sum "$small" | cut -c1-16)"
      cp "$small" "$saved"
      echo "  saved $saved ($(stat -c %s "$saved") bytes)"
    done
  fi
  rm -rf "$artifacts"
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
