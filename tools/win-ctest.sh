#!/usr/bin/env bash
# Runs the Windows test programs of build-win/ under 64-bit wine, on the X
# display it is started on (./build.sh windows-test starts it under xvfb-run).
# The wine server is kept for the whole run, so the prefix's desktop process
# lives as long: it must be started on the display the test programs use, or
# calls posted to JUCE's Windows message loop are never delivered. Further
# arguments go to CTest (-R editor_snapshot_tests runs that program alone).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
    echo "$0: needs an X display (run ./build.sh windows-test)" >&2
    exit 2
fi
export WINEPREFIX="$PWD/build-win/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A server left from an earlier run may hold a desktop on a display now gone.
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT
/usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1 # makes the prefix on the first run
ctest --test-dir build-win --output-on-failure -j "$(nproc)" "$@"
