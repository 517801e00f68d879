#!/usr/bin/env bash
# The window appears with its title and class, keeps its minimum size, and
# closing a clean document exits with status 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_app
wait_for_title "Sem título — Tintaleaf"
window_class | grep -q '"tintaleaf"' || fail "WM_CLASS is $(window_class)"
read -r w h < <(xwininfo -id "$E2E_WID" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[ "$w" = 1180 ] && [ "$h" = 760 ] || fail "window is ${w}x${h}"
# Xvfb has no window manager to enforce it, so read the size hints the window
# gives any window manager.
xprop -id "$E2E_WID" WM_NORMAL_HINTS | grep -q 'program specified minimum size: 760 by 480' ||
  fail "minimum size hint: $(xprop -id "$E2E_WID" WM_NORMAL_HINTS)"
close_window
expect_exit 0
echo "window: ok"
