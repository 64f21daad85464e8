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
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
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

# The sanitizer build's leak checker knows the software GL driver's leftovers.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/engine/render/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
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
passed=1
