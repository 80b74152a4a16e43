# What the end-to-end scripts share: the programs they start in the background (their pids in
# $pids, ended by stop_started), the ok/FAIL lines and failure count, waiting for a program to end,
# and the window probe of wintest_forms. Sourced, never run: run-tests.sh runs tests/e2e/*.sh only.

pids=()
failures=0

# Ends every program started in the background and waits for each, so none outlives the script. A
# Windows program that a terminate request does not end within 10 seconds (one busy with a window)
# is killed.
stop_started() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do ends_within "$p" 10 || { kill -KILL "$p" 2>/dev/null; wait "$p" 2>/dev/null; }; done
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

ends_within() {  # ends_within PID SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
    sleep 0.1
  done
  return 1
}

probe() { "$WINE" "$bin/wintest_forms.exe" probe "$@"; }
