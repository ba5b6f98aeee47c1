#!/usr/bin/env bash
# The page: builds it (scripts/build-web.sh), serves it on 127.0.0.1 and runs it in Debian's
# headless Chromium, comparing its pictures with the Linux build's of the same runs.
# Usage: test-web.sh <the Linux test build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linuxBuild="$1"
"$root/scripts/install-deps.sh" chromium
"$root/scripts/build-web.sh"
TARNWICK_PAGE="$root/build-web/program/page" TARNWICK_LINUX_PROGRAM="$linuxBuild/vost_tarnwick" \
  python3 "$root/tests/web/page_tests.py"
