#!/usr/bin/env bash
# The page: builds it (scripts/build-web.sh), serves it on 127.0.0.1 and runs it in Debian's
# headless Chromium, comparing its pictures with the Linux build's of the same runs, and drives
# it with the browser's input events.
# Usage: test-web.sh <the Linux test build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linuxBuild="$1"
"$root/scripts/install-deps.sh" chromium
"$root/scripts/build-web.sh"
export TARNWICK_PAGE="$root/build-web/program/page" TARNWICK_LINUX_PROGRAM="$linuxBuild/vost_tarnwick"
python3 "$root/tests/web/page_tests.py"
# The page as a person drives it: the browser's input events only.
python3 "$root/tests/web/page_input_tests.py"
