#!/usr/bin/env bash
# The window's size, position and maximised state set in one run come back
# in the next, fitted to the screen. Xvfb has no window manager:
# e2e_wm_states plays the part of one that honours maximise requests.
source "$(dirname "$0")/lib.sh"

geometry() { xwininfo -id "$E2E_WID" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}'; }
size_is() { [[ "$(geometry)" == "$1"+* ]]; }
states() { xprop -id "$E2E_WID" _NET_WM_STATE; }

start_xvfb
start_wm_stand_in

start_app
wait_for_title "Sem título — Tintaleaf"
size_is 1180x760 || fail "first start: $(geometry)"
# A place of the user's own, then maximised: the size and position kept are
# the ones it goes back to.
xdotool windowsize "$E2E_WID" 900 600
xdotool windowmove "$E2E_WID" 120 80
sleep 0.3
"$WM_STATES" send "$E2E_WID" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
wait_until 5 size_is 1400x900 || fail "not maximised: $(geometry)"
sleep 0.3
close_window
expect_exit 0
storage_text | grep -q 'tintaleaf.window	width=900\\nheight=600\\nx=120\\ny=80\\nmaximized=true\\n' ||
  fail "stored place: $(storage_text)"

start_app
[ "$(geometry)" = 900x600+120+80 ] || fail "second start: $(geometry)"
states | grep -q '_NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ' || fail "not maximised again: $(states)"
close_window
expect_exit 0

# A place on a monitor that is gone comes back on the screen there is.
printf 'tintaleaf.window\twidth=900\\nheight=600\\nx=3000\\ny=2000\\nmaximized=false\\n\n' >"$XDG_CONFIG_HOME/tintaleaf/storage.txt"
start_app
[ "$(geometry)" = 900x600+250+150 ] || fail "place off every screen: $(geometry)"
close_window
expect_exit 0
echo "window place: ok"
