#!/usr/bin/env bash
# The game in a real window under Xvfb, driven by xdotool as a player's mouse:
# from a fresh data directory the boot screen hands over to level 1's start
# page, and a click on the start page's button starts the ride. The game's
# log says when the level loaded and when the ride started ("Level_Loaded:1",
# "Level_Start:1"); ImageMagick's pictures of the screen before and after the
# click are kept in the work directory when the test fails.
#
#   tests/window/start_click_test.sh TUMBLEROLL
#
# Xvfb, xdotool and ImageMagick come from tools/setup.sh; without them the
# test fails, naming what is missing.
set -euo pipefail

game=${1:?usage: start_click_test.sh TUMBLEROLL}
missing=()
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: ${missing[*]} not installed; tools/setup.sh installs xvfb, xdotool and imagemagick" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tumbleroll-window-XXXXXX")
xvfb_pid=
game_pid=
passed=0

# Ends process $1: asks it to (SIGTERM), waits up to $2 seconds, then kills
# it. Its exit status goes to $ended.
ended=0
end_process() {
  local pid=$1 deadline=$((SECONDS + $2))
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  ended=0
  wait "$pid" 2>/dev/null || ended=$?
}

finish() {
  set +e
  [ -n "$game_pid" ] && end_process "$game_pid" 30
  [ -n "$xvfb_pid" ] && end_process "$xvfb_pid" 10
  if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "the game's log and pictures: $work" >&2; fi
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- the game's log (last lines)" >&2
  tail -n 30 "$work/game.log" >&2 || true
  exit 1
}

# Waits up to $1 seconds for the game's log to hold the text $2.
wait_for_log() {
  local deadline=$((SECONDS + $1))
  until grep -q -- "$2" "$work/game.log" 2>/dev/null; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its log said '$2'"
    [ $SECONDS -lt $deadline ] || fail "no '$2' in the game's log within $1 s"
    sleep 0.2
  done
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n 1 "$work/display")"

# In the sanitizer build the leak check stays off for this one program: the
# window's system libraries (D-Bus, the X server's GL driver, unloaded at exit)
# keep allocations it cannot even name. Our own code's leaks are the unit
# tests' business; any other fault the sanitizers find still ends the game
# with an error, which fails this test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$game" --data-dir "$work/data" --window 540x960 --no-sound --seed 1 >"$work/game.log" 2>&1 &
game_pid=$!

wait_for_log 120 "Level_Loaded:1"
grep -q "Level_Start:" "$work/game.log" && fail "the ride started before the click"
window=$(xdotool search --sync --onlyvisible --name '^Tumbleroll$' | head -n 1)
[ -n "$window" ] || fail "no window named Tumbleroll"
# The start page fades in: give it a moment, as a player would.
sleep 1
import -window root "$work/before.png"

# A click in the middle of the play area, on the start button (the shop,
# mystery and settings buttons are in the corners).
xdotool mousemove --window "$window" 270 520
sleep 0.3
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1

wait_for_log 60 "Level_Start:1"
sleep 1.5
import -window root "$work/after.png"
# The start page has gone: a good share of the window looks different.
changed=$(compare -metric AE -fuzz 8% "$work/before.png" "$work/after.png" null: 2>&1 || true)
changed=${changed%% *}
[ "${changed%.*}" -gt 50000 ] 2>/dev/null || fail "the screen hardly changed after the click ($changed pixels)"
echo "the click started the ride ($changed pixels changed)"

# Asked to stop, the game closes its window and ends cleanly.
end_process "$game_pid" 30
game_pid=
[ "$ended" = 0 ] || fail "the game ended with status $ended when asked to stop"
passed=1
