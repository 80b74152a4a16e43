# Sourced by the scripts that run Windows programs: a Wine prefix inside the build folder and,
# unless VELMOR_USE_DISPLAY is set, a private Xvfb display that velmor_stop_display ends.
VELMOR_ROOT=${VELMOR_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$VELMOR_ROOT/build/wineprefix}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Switches to the 32-bit Wine that runs the i686 build: Debian's 32-bit loader, which this machine
# starts through qemu's user-mode emulation (registered by scripts/install-i386-runner.sh), in a
# 32-bit prefix of its own. The 64-bit server stays: it serves 32-bit programs too, and runs natively.
velmor_use_wine32() {
  export WINE=/usr/lib/wine/wine
  export WINEARCH=win32
  export WINEPREFIX=${VELMOR_WINEPREFIX32:-$VELMOR_ROOT/build/wineprefix32}
}

velmor_start_display() {
  if [ -n "${VELMOR_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then return 0; fi
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    VELMOR_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    return 0
  done
  echo "no free display for Xvfb" >&2; return 1
}

velmor_stop_display() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "${VELMOR_XVFB_PID:-}" ]; then kill "$VELMOR_XVFB_PID" 2>/dev/null || true; wait "$VELMOR_XVFB_PID" 2>/dev/null || true; fi
}

velmor_init_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w || true
  fi
  if [ ! -f "$WINEPREFIX/.velmor-unmanaged" ]; then
    # Without a window manager in Xvfb, managed windows take seconds to go away; the tests and
    # the show need none of what the manager adds.
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
    "$WINESERVER" -w || true
    touch "$WINEPREFIX/.velmor-unmanaged"
  fi
}
