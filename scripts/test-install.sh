#!/usr/bin/env bash
# The installed program and its packages: installs the build into a temporary prefix whose path
# has a space and runs it from an empty folder (its picture must equal the in-tree run's, its
# screenshot land in that folder), and through the menu entry's command; the same with the
# program beside its data and with no data at all; data in the working directory still comes
# first; uninstalls with the README's command and finds nothing left; builds the Debian package
# and the .tar.gz and checks the package's dependencies, its menu entry and lintian's verdict.
# Usage: test-install.sh <the Linux test build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
"$root/scripts/install-deps.sh" dpkg-dev file lintian desktop-file-utils xvfb
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1

scratch="$(mktemp -d /tmp/tarnwick-install-XXXXXX)"
# A display of our own for the runs in an X window.
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'rm -rf "$scratch"; kill $xvfb 2>/dev/null || true' EXIT
fail() { echo "test-install: $*" >&2; exit 1; }
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# A walk with a turn and fired lights, so the picture depends on the room, the textures, the
# shaders and the configuration.
cat >"$scratch/walk.txt" <<'SCRIPT'
1 key W down
20 key W up
21 key Right down
30 key Right up
31 button left down
40 button left up
SCRIPT
flags=(--frame-time 0.02 --seed 7 --script "$scratch/walk.txt" --frames 45)

# Runs the program $1 in the empty folder $2, with its picture after the last frame in shot.png.
runIn() {
  mkdir -p "$2"
  (cd "$2" && "$1" "${flags[@]}" --screenshot 45:shot.png 2>"$2.errors" >/dev/null) ||
    fail "$1 in $2 ended with $? ($(cat "$2.errors"))"
}

# The in-tree run, from the repository root.
(cd "$root" && "$build/vost_tarnwick" "${flags[@]}" --screenshot "45:$scratch/in-tree.png" \
  2>/dev/null >/dev/null) || fail "the in-tree run failed"

# A prefix with a space, as a user's folder may have: the install, the run and the README's
# uninstall must all take it.
prefix="$scratch/a prefix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for file in bin/vost_tarnwick share/vost_tarnwick/data/init.txt \
  share/vost_tarnwick/Shaders/Vost_Tarnwick/ps14_two_lights.txt \
  share/applications/vost_tarnwick.desktop share/icons/hicolor/48x48/apps/vost_tarnwick.png \
  share/man/man6/vost_tarnwick.6.gz share/doc/vost-tarnwick/README.md \
  share/doc/vost-tarnwick/copyright; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/vost_tarnwick.desktop" ||
  fail "the desktop entry does not validate"

# Installed, run from an empty folder: the same picture, written where it was started.
runIn "$prefix/bin/vost_tarnwick" "$scratch/installed-run"
cmp -s "$scratch/in-tree.png" "$scratch/installed-run/shot.png" ||
  fail "the installed program's picture differs from the in-tree run's"
[ "$(ls "$scratch/installed-run")" = "shot.png" ] || fail "the installed run left other files"

# The program beside its data (as the Windows archive has it), run from elsewhere.
beside="$scratch/beside"
mkdir "$beside"
cp "$prefix/bin/vost_tarnwick" "$beside/"
cp -r "$prefix/share/vost_tarnwick/data" "$prefix/share/vost_tarnwick/Shaders" "$beside/"
runIn "$beside/vost_tarnwick" "$scratch/beside-run"
cmp -s "$scratch/in-tree.png" "$scratch/beside-run/shot.png" ||
  fail "the picture of the program beside its data differs from the in-tree run's"

# Without data anywhere the first missing file is named where the program looked last.
alone="$scratch/alone"
mkdir -p "$alone/bin" "$scratch/alone-run"
cp "$prefix/bin/vost_tarnwick" "$alone/bin/"
code=0
(cd "$scratch/alone-run" && "$alone/bin/vost_tarnwick" --frames 1 2>"$scratch/alone.errors" >/dev/null) ||
  code=$?
[ "$code" = 1 ] || fail "without data the program ended with $code, not the start-up failure's 1"
grep -q "Nenájdený súbor: data/font.bmp" "$scratch/alone.errors" ||
  fail "without data no message named data/font.bmp: $(cat "$scratch/alone.errors")"

# Data in the working directory comes first, even broken, as when started from its own folder.
mkdir "$scratch/own-data-run"
cp -r "$prefix/share/vost_tarnwick/data" "$prefix/share/vost_tarnwick/Shaders" "$scratch/own-data-run/"
rm "$scratch/own-data-run/data/font.bmp"
code=0
(cd "$scratch/own-data-run" && "$prefix/bin/vost_tarnwick" --frames 1 2>"$scratch/own-data.errors" >/dev/null) ||
  code=$?
[ "$code" = 1 ] || fail "with broken data in the working directory the program ended with $code, not 1"
grep -q "Nenájdený súbor: data/font.bmp" "$scratch/own-data.errors" ||
  fail "the working directory's data was not read first: $(cat "$scratch/own-data.errors")"

# The menu entry's command, as a launcher runs it: its Exec line without field codes, found
# on the PATH, started in the home folder; the run's flags are added so that it ends.
runDesktopEntry() {
  local tree="$1" run="$2" command
  command="$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$tree/share/applications/vost_tarnwick.desktop" |
    sed 's/ *%[fFuUdDnNickvm]//g')"
  [ -n "$command" ] || fail "the desktop entry in $tree has no Exec line"
  local found
  found="$(PATH="$tree/bin:/usr/bin:/bin" command -v "${command%% *}")" ||
    fail "the desktop entry's command \"$command\" is not on the PATH of $tree"
  [ "$found" = "$tree/bin/vost_tarnwick" ] ||
    fail "the desktop entry's command \"$command\" is $found, not $tree/bin/vost_tarnwick"
  mkdir -p "$run"
  # shellcheck disable=SC2086 # an Exec line splits into words
  (cd "$run" && PATH="$tree/bin:/usr/bin:/bin" $command "${flags[@]}" --screenshot 45:shot.png \
    2>"$run.errors" >/dev/null) || fail "the desktop entry's command ended with $? ($(cat "$run.errors"))"
  cmp -s "$scratch/in-tree.png" "$run/shot.png" ||
    fail "the desktop entry's run of $tree drew another picture than the in-tree run"
}
runDesktopEntry "$prefix" "$scratch/desktop-entry-run"

# Uninstalled with the README's own command, nothing the install wrote is left.
uninstall="$(sed -n '/^To uninstall/,/^    /p' "$root/README.md" | tail -1 | sed 's/^    //')"
[ -n "$uninstall" ] || fail "the README gives no uninstall command"
mkdir "$scratch/readme"
ln -s "$build" "$scratch/readme/build"
(cd "$scratch/readme" && eval "$uninstall") || fail "the README's uninstall ($uninstall) failed"
left="$(find "$prefix" ! -type d)"
[ -z "$left" ] || fail "the README's uninstall ($uninstall) left $(wc -l <<<"$left") files: $left"

# Packages.
(cd "$build" && cpack -G "DEB;TGZ" >"$scratch/cpack.txt" 2>&1) || fail "cpack failed: $(cat "$scratch/cpack.txt")"
deb="$(ls "$build"/packages/vost-tarnwick_*_amd64.deb)"
tarball="$(ls "$build"/packages/vost-tarnwick-*-Linux.tar.gz)"

# Depends names exactly the packages of the libraries the binary needs and of those that SDL
# and libepoxy open at run time (dpkg-shlibdeps cannot see these), in runs on desktop GL and
# on ES, headless and in an X window; no more and no fewer. Recommends names the driver the GL
# libraries then load.
depends="$(dpkg-deb -f "$deb" Depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)"
dpkg-deb -x "$deb" "$scratch/deb-tree"
runDesktopEntry "$scratch/deb-tree/usr" "$scratch/package-entry-run"
packaged="$scratch/deb-tree/usr/bin/vost_tarnwick"
# The package holding a library, given by its name as the loader finds it or by its path.
ownerOf() {
  local path="$1"
  [ "${path#/}" != "$path" ] || path="$(ldconfig -p | awk -v l="$1" '$1 == l && /x86-64/ {print $NF; exit}')"
  # Debian 12 merges /lib into /usr/lib; dpkg knows each file under one of the two names.
  local real owner="" name
  real="$(readlink -f "$path")"
  for name in "$path" "$real" "${real#/usr}" "/usr$path"; do
    owner="$(dpkg -S "$name" 2>/dev/null | head -1 | cut -d: -f1 || true)"
    [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no package holds $1"
  echo "$owner"
}
# The libraries loaded at run time in a run of one frame with the given environment, as
# "loader library" lines; a name the loader tried but never mapped (libepoxy probes for some)
# is left out.
loadedAtRunTime() {
  (cd "$scratch/installed-run" && env "$@" LD_DEBUG=files "$packaged" --frames 1 2>&1 >/dev/null) |
    awk '/dynamically loaded by/ {sub(/.*file=/, ""); tried[$1] = $6}
         /generating link map/ {sub(/.*file=/, ""); if ($1 in tried) print tried[$1], $1}'
}
loaded="$(loadedAtRunTime; loadedAtRunTime TARNWICK_GL=es3 MESA_GLES_VERSION_OVERRIDE=3.0
  loadedAtRunTime SDL_VIDEODRIVER=x11 DISPLAY="$display")"
opened="$(grep -E '/lib(SDL2-2\.0|epoxy)\.so' <<<"$loaded" | cut -d' ' -f2 | sort -u)"
grep -qx "libGL.so.1" <<<"$opened" || fail "no run opened libGL.so.1: $loaded"
needed="$(readelf -d "$packaged" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
[ -n "$needed" ] || fail "the packaged binary needs no library?"
owners=""
for library in $needed $opened; do
  owners="$owners $(ownerOf "$library")"
done
listed="$(sed 's/([^)]*)//g; s/,/ /g' <<<"$depends" | tr -s ' ' '\n' | sed '/^$/d' | sort -u)"
[ "$listed" = "$(tr ' ' '\n' <<<"$owners" | sed '/^$/d' | sort -u)" ] ||
  fail "Depends ($depends) is not the packages of the needed and opened libraries ($owners)"
drivers="$(grep -E '_dri\.so$' <<<"$loaded" | cut -d' ' -f2 | sort -u)"
[ -n "$drivers" ] || fail "no run loaded a GL driver: $loaded"
for driver in $drivers; do
  owner="$(ownerOf "$driver")"
  grep -qw "$owner" <<<"$recommends" ||
    fail "Recommends ($recommends) lacks $owner, which holds the driver $driver"
done
grep -q "libsdl2-2.0-0 (>= " <<<"$depends" || fail "Depends has no versioned SDL: $depends"

# Without a working GL driver (the GL libraries find none in an empty folder) the user gets
# the device message and the start-up failure's code, headless and in an X window: never an X
# error, which would end the program without a word.
mkdir "$scratch/no-drivers"
for video in offscreen x11; do
  errors="$scratch/no-driver-$video.errors"
  code=0
  (cd "$scratch/installed-run" && SDL_VIDEODRIVER=$video DISPLAY="$display" \
    LIBGL_DRIVERS_PATH="$scratch/no-drivers" "$packaged" --frames 1 >/dev/null 2>"$errors") || code=$?
  [ "$code" = 1 ] || fail "without a GL driver ($video) the program ended with $code: $(cat "$errors")"
  grep -q "^Error: Couldn't create Direct3D device interface.$" "$errors" ||
    fail "without a GL driver ($video) no device message: $(cat "$errors")"
done

lintian "$deb" >"$scratch/lintian.txt" 2>&1 || true
if grep -E '^E: ' "$scratch/lintian.txt"; then fail "lintian reports errors"; fi
grep -E '^W: ' "$scratch/lintian.txt" || true

# The tarball is the installed tree: unpacked anywhere it runs as the install does.
mkdir "$scratch/tarball"
tar -xzf "$tarball" -C "$scratch/tarball"
runIn "$(ls -d "$scratch"/tarball/*/)bin/vost_tarnwick" "$scratch/tarball-run"
cmp -s "$scratch/in-tree.png" "$scratch/tarball-run/shot.png" ||
  fail "the unpacked tarball's picture differs from the in-tree run's"
echo "test-install: installed, menu entry, uninstalled, beside its data, without data, own data first, Debian package, no GL driver and tarball passed"
