#!/usr/bin/env bash
# A real first installation into a sandbox (sandbox/demo): builds everything, stages the
# shipped folder, starts a private web server over TLS on 127.0.0.1 with the terms document and
# the stand-in Download Manager's setup program, and runs OrvistoWrapper.exe. With DISPLAY set
# you click through the wizard yourself; without one it runs on Xvfb and clicks through by
# itself, saving a screenshot of every page it passes, and before that one of the page a failed
# download ends on. It ends with what was installed where.
# Everything it started is stopped at the end, also on failure or Ctrl-C. Re-runnable: the
# sandbox is wiped and laid out afresh each time.
#
#   ./demo.sh                 the whole installation
#   ./demo.sh --package-only  only Brevanta installing the sample plug-in into a laid-out
#                             Download Manager folder
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD

. tools/deps.sh
install_dependencies

BUILD=$ROOT/${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target ship

if [ "${1:-}" = --package-only ]; then
    exec tools/e2e/packageonly.sh "$BUILD"
fi

. tools/e2e/session.sh
session_begin "$ROOT/sandbox/demo"
session_start_server
# The terms come slowly, so that the page that fetches them can be seen.
session_stage /slower/terms.html
session_display
if [ "$HEADLESS" = 1 ]; then
    # First a run whose download fails, for a picture of a failure page.
    echo "A failed download on Xvfb ($DISPLAY) first; screenshots go to $SHOTS"
    drive_failed_download
fi
started=$SECONDS
session_launch
if [ "$HEADLESS" = 1 ]; then
    echo "Driving the wizard on Xvfb ($DISPLAY); screenshots go to $SHOTS"
    drive_first_installation
    session_wait_launcher 30
else
    echo "Click through the wizard on $DISPLAY."
    session_wait_launcher 3600
fi
# The launcher starts the monitor and does not wait for it.
wait_for 10 "the monitor" grep -q '^lauch$' "$ZANDREL_STANDIN_LOG"

echo
summary
echo
echo "== OrvistoWrapper ended with $LAUNCHER_CODE after $((SECONDS - started)) s"
[ "$HEADLESS" = 0 ] || echo "== Screenshots: $SHOTS"
exit "$LAUNCHER_CODE"
