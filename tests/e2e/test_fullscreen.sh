#!/usr/bin/env bash
# F11 turns full screen on and off while the editor goes on taking keys and
# drawing at each size. Xvfb has no window manager: e2e_wm_states plays the
# part of one that honours full screen requests.
source "$(dirname "$0")/lib.sh"

geometry() { xwininfo -id "$E2E_WID" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}'; }
size_is() { [[ "$(geometry)" == "$1"+* ]]; }
states() { xprop -id "$E2E_WID" _NET_WM_STATE; }
alive() { kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the editor ended: $(cat "$E2E_WORK/stderr")"; }

start_xvfb
start_wm_stand_in

start_app
wait_for_title "Sem título — Tintaleaf"
size_is 1180x760 || fail "first start: $(geometry)"
window_shot "$E2E_WORK/windowed.png"
status_bar=$(pixel 3 755 "$E2E_WORK/windowed.png")  # the status bar's left margin
focus_window
send_keys F11
wait_until 5 size_is 1400x900 || fail "F11 left the window at $(geometry)"
states | grep -q _NET_WM_STATE_FULLSCREEN || fail "F11: $(states)"
alive
# Laid out for the whole screen: the status bar is at its bottom.
wait_for_pixel 3 895 "$status_bar"
type_text "tela"
wait_for_title "* Sem título — Tintaleaf"
send_keys F11
wait_until 5 size_is 1180x760 || fail "the second F11 left the window at $(geometry)"
states | grep -q _NET_WM_STATE_FULLSCREEN && fail "still full screen: $(states)"
alive
send_keys ctrl+z
wait_for_title "Sem título — Tintaleaf"

close_window
expect_exit 0
echo "full screen: ok"
