#!/usr/bin/env bash
# The program at a desk: the real program in a real X window (Xvfb, placed, minimised and closed
# by a window manager, openbox), driven through the X server with xdotool as a person drives it,
# and looked at through its F12 pictures. The runs take no flags: any flag answers the message
# boxes and keeps the cursor inside the program, and real input is the point here.
# Every wait is on a condition, with limits a slow, busy machine stays far below.
# Usage: test-desk.sh <the Linux test build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
"$root/scripts/install-deps.sh" xvfb openbox xdotool wmctrl x11-utils x11-xserver-utils
unset SDL_VIDEODRIVER
export LIBGL_ALWAYS_SOFTWARE=1
pictures="python3 $root/tests/desk/desk_pictures.py"

scratch="$(mktemp -d /tmp/tarnwick-desk-XXXXXX)"
started=()
kept=""
# A program that lost its display may not hear SIGTERM: it gets ten seconds, then SIGKILL.
cleanUp() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do
    timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  done
  [ -n "$kept" ] || rm -rf "$scratch"
}
trap cleanUp EXIT
# A failure keeps the pictures and the program's messages to look at.
fail() {
  kept=yes
  echo "test-desk: $* (pictures and messages in $scratch)" >&2
  exit 1
}

# waitFor <seconds> <what> <command...>: until the command succeeds.
waitFor() {
  local limit=$1 what=$2
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "waited ${limit} s for $what"
    sleep 0.2
  done
}

# A display of our own, 1920 x 1080, and a window manager that places the program's window at
# (560, 240), as one centring an 800 x 600 window there does: away from the screen point
# (400, 300) that is the centre of the configured size.
number=$((100 + RANDOM % 800))
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
started+=($!)
waitFor 60 "the X server" xdpyinfo >/dev/null 2>&1
# A key held by xdotool is one press, as a hand's is before the repeat starts.
xset r off
cat >"$scratch/rc.xml" <<'CONFIG'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <applications>
    <application title="Vost_Tarnwick" type="normal">
      <position force="yes"><x>560</x><y>240</y></position>
    </application>
  </applications>
</openbox_config>
CONFIG
openbox --config-file "$scratch/rc.xml" >"$scratch/openbox.log" 2>&1 &
started+=($!)
wmRunning() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
waitFor 60 "the window manager" wmRunning

# The program runs in a folder of its own, where its F12 pictures land, with the data there.
run="$scratch/run"
mkdir "$run"
ln -s "$root/data" "$root/Shaders" "$run/"
program=0
window=""
# Starts the program and waits for its window, placed and with the keyboard focus.
start() {
  program=$((program + 1))
  rm -f "$run"/screen*.bmp
  (cd "$run" && exec "$build/vost_tarnwick" >/dev/null 2>"$scratch/errors$program") &
  pid=$!
  started+=("$pid")
  waitFor 180 "the program's window" findWindow
  waitFor 60 "the window manager to place the window" placed
  xdotool windowactivate "$window" 2>/dev/null || true
  waitFor 60 "the keyboard focus" focused
}
findWindow() {
  window="$(xdotool search --onlyvisible --pid "$pid" --name '^Vost_Tarnwick$' 2>/dev/null | head -1)"
  [ -n "$window" ]
}
# The client area on the screen: left, top, width, height.
clientArea() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
placed() {
  read -r left top width height < <(clientArea)
  [ "$left" -ge 560 ] && [ "$top" -ge 240 ] && [ "$width" -eq 800 ] && [ "$height" -eq 600 ]
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
# Waits for the program's end and checks its exit code and that no X error ended it.
endsWith() {
  waitFor 120 "the program to end ($1)" ended
  local code=0
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "$1: the program ended with $code ($(tail -3 "$scratch/errors$program"))"
  ! grep -q "X Error" "$scratch/errors$program" || fail "$1: $(grep -A2 "X Error" "$scratch/errors$program")"
}
pictureCount() { find "$run" -maxdepth 1 -name 'screen*.bmp' | wc -l; }
morePictures() { [ "$(pictureCount)" -ge "$1" ]; }
# Holds F12 until two more pictures exist (one per frame while it is held) and names the first
# of them in $picture: the frame after it was written, so it is whole.
takePicture() {
  local before
  before="$(pictureCount)"
  xdotool keydown F12
  waitFor 180 "F12 pictures" morePictures $((before + 2))
  xdotool keyup F12
  picture="$run/$(printf 'screen%03d.bmp' "$before")"
}
# Holds a key (it acts once per press) until a frame has seen it.
press() {
  xdotool keydown "$1"
  takePicture
  xdotool keyup "$1"
}
difference() { $pictures difference "$1" "$2" $left $top $width $height; }
# True when the fraction is above the bound.
above() { python3 -c "import sys; sys.exit(not float(sys.argv[1]) > float(sys.argv[2]))" "$1" "$2"; }

# --- A session: placement, the held cursor, mouse look, firing, minimising, the close box.
start
read -r left top width height < <(clientArea)
centreX=$((left + width / 2))
centreY=$((top + height / 2))
takePicture
lit="$($pictures lit "$picture" $left $top $width $height)"
above "$lit" 0.5 || fail "the first picture is dark ($lit of the window lit)"

# With the menu open the pointer is the user's; F1 closes the menu and holds the hidden pointer
# at the window's centre, where a click reaches the window.
xdotool mousemove $((left + 100)) $((top + 100))
xdotool keydown F1
heldAtCentre() { [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$centreX y:$centreY" ]; }
waitFor 60 "the pointer to be held at the window's centre ($centreX, $centreY; it is at $(xdotool getmouselocation))" heldAtCentre
xdotool keyup F1
# The animated lights stop (J) and go out (O), so that the picture changes only with the view
# and the fired lights.
press J
press O
takePicture
still="$picture"
takePicture
read -r changed _ < <(difference "$still" "$picture")
above 0.01 "$changed" || fail "the view turns without the mouse ($changed of the window changed)"

# Opening the menu and closing it again leaves the view as it was: the pointer was put back
# where mouse look measures from.
press F1
press F1
read -r changed _ < <(difference "$still" "$picture")
above 0.01 "$changed" || fail "closing the menu turned the view ($changed of the window changed)"

# Mouse look: a quarter turn's worth to the right turns the view, the same back turns it back.
xdotool mousemove_relative -- 300 0
takePicture
read -r changed _ < <(difference "$still" "$picture")
above "$changed" 0.1 || fail "mouse look did not turn the view ($changed of the window changed)"
xdotool mousemove_relative -- -300 0
takePicture
read -r changed _ < <(difference "$still" "$picture")
above 0.02 "$changed" || fail "mouse look did not turn back ($changed of the window differs)"

# A held click fires lights, which light the room.
xdotool mousedown 1
firedLight() {
  takePicture
  read -r _ brighter < <(difference "$still" "$picture")
  above "$brighter" 0.01
}
waitFor 180 "a held click to fire a light" firedLight
xdotool mouseup 1

# Minimised, the program sleeps: its CPU time over two seconds stays below 5 % of a core.
xdotool windowminimize "$window"
iconic() { xprop -id "$window" WM_STATE | grep -q Iconic; }
waitFor 60 "the window to be minimised" iconic
ticksPerSecond="$(getconf CLK_TCK)"
cpuTicks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
quiet=""
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  before="$(cpuTicks)"
  from="$(date +%s%N)"
  sleep 2
  ticks=$(($(cpuTicks) - before))
  elapsed=$(($(date +%s%N) - from))
  # ticks / ticksPerSecond below 5 % of the elapsed seconds
  if [ $((ticks * 100 * 1000000000)) -lt $((5 * ticksPerSecond * elapsed)) ]; then quiet=yes; break; fi
done
[ -n "$quiet" ] || fail "minimised, the program kept using the CPU ($ticks ticks in the last 2 s)"
ended && fail "the program ended while minimised"

# Restored, it draws again.
xdotool windowactivate "$window" 2>/dev/null || true
normal() { xprop -id "$window" WM_STATE | grep -q Normal; }
waitFor 60 "the window to be restored" normal
waitFor 60 "the keyboard focus after restoring" focused
takePicture
lit="$($pictures lit "$picture" $left $top $width $height)"
above "$lit" 0.5 || fail "restored, the window is dark ($lit lit)"

# The window manager's close ends the program with 0, and every F12 picture is a whole BMP of
# the desktop.
wmctrl -i -c "$window"
endsWith "closed by the window manager"
for file in "$run"/screen*.bmp; do
  size="$(python3 "$root/tests/app/bmp_check.py" "$file")" || fail "$file is not a whole BMP"
  [ "$size" = "1920 1080" ] || fail "$file is $size, not the desktop's 1920 x 1080"
done

# --- A window destroyed by another client ends the program as a closed one does: while it
# draws, and while it is minimised and waits.
start
takePicture
xdotool windowclose "$window"
endsWith "destroyed while drawing"

start
takePicture
xdotool windowminimize "$window"
waitFor 60 "the window to be minimised" iconic
xdotool windowclose "$window"
endsWith "destroyed while minimised"

# --- Message boxes in the display, answered through the window manager and the keyboard (the
# cases are in tests/win32/message_box_test.cpp, in this order).
# SDL names its boxes for the window manager alone (_NET_WM_NAME), which wmctrl reads.
boxWindow() {
  wmctrl -l | awk -v caption="$1" '{id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == caption) print id}'
}
boxShown() {
  box="$(boxWindow "$1" | head -1)"
  [ -n "$box" ]
}
boxGone() { [ -z "$(boxWindow "$1")" ]; }
boxFocused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((box))" ]; }
TARNWICK_DESK=1 "$build/tests/win32_tests" --gtest_filter='*DeskMessageBox*' >"$scratch/boxes.txt" 2>&1 &
boxes=$!
started+=("$boxes")
for caption in "desk close 1" "desk close 2" "desk close 3" "desk Return 4" "desk Escape 5"; do
  waitFor 120 "the message box \"$caption\"" boxShown "$caption"
  read -r _ action _ <<<"$caption"
  if [ "$action" = close ]; then
    wmctrl -i -c "$box"
  else
    xdotool windowactivate "$box" 2>/dev/null || true
    waitFor 60 "the keyboard focus on the box \"$caption\"" boxFocused
    xdotool key "$action"
  fi
  waitFor 60 "the box \"$caption\" to close" boxGone "$caption"
done
wait "$boxes" || fail "message boxes answered wrongly: $(grep -B1 -A4 Failure "$scratch/boxes.txt")"
grep -q "PASSED.* 5 tests" "$scratch/boxes.txt" || fail "the message box tests did not run: $(tail -3 "$scratch/boxes.txt")"

echo "test-desk: placement, held cursor, mouse look, firing, minimised, restored, closed, destroyed, message boxes passed"
