#!/usr/bin/env bash
# Unpacks a Debian source package into a folder, adding source lines for the mirror the binary
# packages come from when apt has none. Prints the unpacked source folder.
# Usage: fetch-debian-source.sh <source package> <version> <folder>
set -euo pipefail
package="$1"
version="$2"
folder="$3"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! apt-get source --print-uris "$package=$version" >/dev/null 2>&1; then
  mirror="$({ cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true; } |
    awk '/^URIs:/ { print $2; exit } /^deb / { print $2; exit }')"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | $sudo tee /etc/apt/sources.list.d/tarnwick-deb-src.sources >/dev/null
  $sudo apt-get update -q >&2
fi

rm -rf "$folder"
mkdir -p "$folder"
(cd "$folder" && apt-get source -q "$package=$version" >/dev/null 2>&1)
find "$folder" -mindepth 1 -maxdepth 1 -type d | head -n1
