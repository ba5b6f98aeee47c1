#!/usr/bin/env bash
# Builds the page and serves it on http://127.0.0.1:8000 (Ctrl+C ends). The folder it serves,
# build-web/program/page, is static: copy it to any web server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build-web.sh"
echo "Serving the page on http://127.0.0.1:8000"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$root/build-web/program/page"
