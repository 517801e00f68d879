#!/usr/bin/env bash
# The window survives any size while the user types: a few hundred random
# sizes up to 4000×3000, growing and shrinking, some below the window's
# minimum (an X server without a window manager allows it), a few to the
# whole screen and back, full screen (F11) on and off, and characters typed
# among them. At the end the editor is still running, saves, and the file
# holds every character typed.
source "$(dirname "$0")/lib.sh"
E2E_SCREEN=4000x3000x24 start_xvfb
start_wm_stand_in
doc="$E2E_WORK/tempestade.md"
: >"$doc"
start_app "$doc"
wait_for_title "tempestade.md — Tintaleaf"
focus_window
park_pointer
window_shot "$E2E_WORK/before.png"

sizes=${E2E_STORM_SIZES:-240}
letters=abcdefghijklmnopqrstuvwxyz
typed=""
RANDOM=21
for i in $(seq 1 "$sizes"); do
  case $((i % 40)) in
    0) w=4000 h=3000 ;;       # the whole screen, as full screen would
    1) w=1180 h=761 ;;        # one pixel taller than the default
    2) w=320 h=200 ;;         # below the minimum
    20 | 28) xdotool key --window "$E2E_WID" F11; continue ;;  # full screen on, then off
    *) w=$((200 + RANDOM % 3801)) h=$((150 + RANDOM % 2851)) ;;
  esac
  xdotool windowsize "$E2E_WID" "$w" "$h"
  if [ $((i % 4)) -eq 0 ]; then
    c=${letters:$((i / 4 % 26)):1}
    xdotool type --delay 0 "$c"
    typed+=$c
  fi
  [ $((i % 60)) -eq 0 ] && { kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the editor ended after $i sizes: $(tail -n 5 "$E2E_WORK/stderr")"; }
done
xdotool windowsize "$E2E_WID" 1180 760
sleep 0.5
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the editor ended in the storm: $(tail -n 5 "$E2E_WORK/stderr")"
send_keys ctrl+s
wait_for_title "tempestade.md — Tintaleaf"
[ "$(cat "$doc")" = "$typed" ] || fail "saved '$(cat "$doc")', typed '$typed'"

# What is shown at the end is the frame for the window's final size, not one
# drawn for an older size and shifted: the top bar is where it was at start.
park_pointer
sleep 0.5
window_shot "$E2E_WORK/after.png"
keep_shot "$E2E_WORK/after.png" resize_storm_after
size=$(identify -format '%wx%h' "$E2E_WORK/after.png")
[ "$size" = 1180x760 ] || fail "window is $size after the storm"
top_bar() { convert "$1" -crop 1180x80+0+0 +repage "$2"; }
top_bar "$E2E_WORK/before.png" "$E2E_WORK/before_top.png"
top_bar "$E2E_WORK/after.png" "$E2E_WORK/after_top.png"
diff_pixels=$(compare -metric AE "$E2E_WORK/before_top.png" "$E2E_WORK/after_top.png" null: 2>&1 || true)
[ "$diff_pixels" = 0 ] || fail "the top bar differs from the start in $diff_pixels pixels after the storm"
close_window
expect_exit 0
echo "resize storm ($sizes sizes, ${#typed} characters): ok"
