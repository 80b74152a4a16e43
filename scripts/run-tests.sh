#!/usr/bin/env bash
# Runs every test: native unit tests, the same under the sanitizers, a short run of each fuzz target,
# the x86-64 Windows test programs under Wine and the end-to-end scripts of tests/e2e (under Wine, in
# a private Xvfb display), then the i686 build's test programs and the end-to-end scripts that start
# the runtime, under the 32-bit Wine through qemu's emulation. Ends with one line "N passed, N failed".
#   scripts/run-tests.sh          all of the above
#   scripts/run-tests.sh win32    the i686 build only: its test programs and every end-to-end script
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/wine-env.sh
mode=${1:-all}
case $mode in all|win32) ;; *) echo "usage: $0 [win32]" >&2; exit 2 ;; esac
passed=0; failed=0; failures=()
# The end-to-end scripts that start the i686 runtime in every run; "win32" runs them all. Of the fault
# checks the one whose stored items are read at 32-bit file offsets from a changing program file.
win32_e2e=(startup show music_show package dialog faults_files)

record() {  # record NAME EXIT-CODE
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); failures+=("$1"); fi
}

# Every input a fuzz run once failed on (fuzz/regressions/<target>/, saved by make fuzz) goes
# through its target again: a fixed finding must stay fixed.
replay_fuzz_regressions() {
  local dir name target log rc
  for dir in fuzz/regressions/*/; do
    [ -d "$dir" ] || continue
    name=$(basename "$dir"); target="build/asan/bin/fuzz_$name"; log="build/asan/fuzz-regressions-$name.log"
    if [ -x "$target" ]; then
      "$target" -timeout=10 -rss_limit_mb=2048 "$dir"* > "$log" 2>&1
      rc=$?
    else
      echo "no fuzz target $target" > "$log"; rc=1
    fi
    echo "[fuzz regressions] $name: $([ $rc -eq 0 ] && echo ok || echo FAILED) ($(ls "$dir" | wc -l) inputs)"
    [ $rc -eq 0 ] || tail -n 40 "$log"
    record "fuzz regressions $name" $rc
  done
}

# The programs the tsan preset builds (make build-tsan), under ThreadSanitizer: a transition's steps
# run on a worker thread, a stored block's CRC is summed on one, and any report (a data race, a lock
# taken in two orders) fails the run.
run_tsan_tests() {
  local log="build/tsan/ctest.log" names rc
  names=$(cd build/tsan/bin 2>/dev/null && ls test_* 2>/dev/null | paste -sd '|')
  if [ -z "$names" ]; then echo "[tsan] no test program built"; record "ctest tsan" 1; return; fi
  TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure --timeout 900 -R "^($names)\$" > "$log" 2>&1
  rc=$?
  grep -E 'tests passed|tests failed' "$log" | sed "s/^/[tsan] /"
  [ $rc -eq 0 ] || tail -n 80 "$log"
  record "ctest tsan" $rc
}

run_ctest() {  # run_ctest PRESET
  local log="build/$1/ctest.log"
  ctest --test-dir "build/$1" --output-on-failure --timeout 900 -j 2 > "$log" 2>&1
  local rc=$?
  grep -E 'tests passed|tests failed|\*\*\*Failed|Failed  |Timeout' "$log" | sed "s/^/[$1] /"
  [ $rc -eq 0 ] || tail -n 80 "$log"
  record "ctest $1" $rc
}

if [ "$mode" = all ]; then
  echo "== third-party notices"; bash scripts/check-notices.sh; record "notices" $?

  echo "== native unit tests"; run_ctest native

  echo "== unit tests under ASan and UBSan"
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  run_ctest asan

  echo "== display tests under ThreadSanitizer"; run_tsan_tests

  echo "== fuzz targets (short runs)"
  for f in build/asan/bin/fuzz_*; do
    [ -x "$f" ] || continue
    name=${f##*/fuzz_}
    corpus="build/asan/fuzz-corpus/$name"; mkdir -p "$corpus"
    seeds=(); [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    "$f" -max_total_time="${VELMOR_FUZZ_SECONDS:-15}" -timeout=10 -rss_limit_mb=2048 "$corpus" "${seeds[@]}" \
      > "build/asan/fuzz-$name.log" 2>&1
    rc=$?
    echo "[fuzz] $name: $([ $rc -eq 0 ] && echo ok || echo FAILED) ($(grep -c . "build/asan/fuzz-$name.log") log lines)"
    [ $rc -eq 0 ] || tail -n 40 "build/asan/fuzz-$name.log"
    record "fuzz $name" $rc
  done

  replay_fuzz_regressions
fi

# One Wine session for a whole build's run, its service processes started here with their output
# going nowhere. Otherwise the first test program starts them and they keep its output pipe open, so
# ctest waits for that test until the session ends; and a session that ends between two programs can
# take a starting one down with it.
start_wine_session() {
  velmor_init_prefix
  "$WINESERVER" -p >/dev/null 2>&1 || true
  "$WINE" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}

run_e2e() {  # run_e2e PRESET NAME...: the end-to-end scripts tests/e2e/NAME.sh against build/PRESET
  local preset=$1 name log rc
  shift
  export VELMOR_BIN="$root/build/$preset/bin" VELMOR_NATIVE_BIN="$root/build/native/bin"
  for name in "$@"; do
    log="build/$preset/e2e-$name.log"
    # Each script starts into a running session and leaves none behind: the time a session takes
    # to start (long under emulation) falls on no waiting step of the script.
    start_wine_session
    timeout 900 bash "tests/e2e/$name.sh" > "$log" 2>&1
    rc=$?
    echo "[e2e $preset] $name: $([ $rc -eq 0 ] && echo ok || echo FAILED)"
    [ $rc -eq 0 ] || tail -n 40 "$log"
    "$WINESERVER" -k >/dev/null 2>&1 || true
    record "e2e $preset $name" $rc
  done
}

all_e2e=()
for t in tests/e2e/*.sh; do [ -f "$t" ] && all_e2e+=("$(basename "$t" .sh)"); done

velmor_start_display
trap velmor_stop_display EXIT
if [ "$mode" = all ]; then
  echo "== Windows tests under Wine"
  start_wine_session
  run_ctest win64
  echo "== end-to-end checks under Wine"
  run_e2e win64 "${all_e2e[@]}"
  "$WINESERVER" -k >/dev/null 2>&1 || true
fi

echo "== i686 Windows tests under the 32-bit Wine (qemu user-mode emulation)"
velmor_use_wine32
start_wine_session
run_ctest win32
echo "== i686 end-to-end checks under the 32-bit Wine"
if [ "$mode" = all ]; then run_e2e win32 "${win32_e2e[@]}"; else run_e2e win32 "${all_e2e[@]}"; fi

[ $failed -eq 0 ] || printf 'failed: %s\n' "${failures[@]}"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
