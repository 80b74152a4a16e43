#!/usr/bin/env bash
# The long soak: the show under Wine for VELMOR_SOAK_TRANSITIONS transitions (default 1050), measured
# from outside (tests/e2e/soak.sh says how), in a Wine prefix of its own (build/wineprefix-soak) so a
# test run beside it cannot end its Wine session. The table of figures goes to build/soak-report.md.
#   scripts/run-soak.sh          the x86-64 build
#   scripts/run-soak.sh win32    the i686 build, under the 32-bit Wine through qemu
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
preset=${1:-win64}
case $preset in win64|win32) ;; *) echo "usage: $0 [win32]" >&2; exit 2 ;; esac
export WINEPREFIX=$root/build/wineprefix-soak
export VELMOR_WINEPREFIX32=$root/build/wineprefix-soak32
source scripts/wine-env.sh
[ "$preset" = win32 ] && velmor_use_wine32
velmor_start_display || exit 1
trap velmor_stop_display EXIT
velmor_init_prefix
"$WINESERVER" -p >/dev/null 2>&1 || true
"$WINE" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
export VELMOR_BIN=$root/build/$preset/bin VELMOR_NATIVE_BIN=$root/build/native/bin
export VELMOR_SOAK_TRANSITIONS=${VELMOR_SOAK_TRANSITIONS:-1050} VELMOR_SOAK_REPORT=$root/build/soak-report.md
bash tests/e2e/soak.sh
rc=$?
echo "$([ $rc -eq 0 ] && echo 1 || echo 0) passed, $([ $rc -eq 0 ] && echo 0 || echo 1) failed"
exit $rc
