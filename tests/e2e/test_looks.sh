#!/usr/bin/env bash
# The dark look (a desktop that reports no preference) and the light look that
# Ctrl+D switches to paint the bars, the central area and the panes in their
# palette colours.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_app
wait_for_title "Sem título — Tintaleaf"
park_pointer

# Window coordinates: the top bar panel's margin, the bottom bar's margin, the
# central area's left margin at mid height, the inside of the editor pane (left
# column of the split view, below the placeholder line) and of the preview pane.
check_look() {
  local shot=$1 bar=$2 panel=$3 editor=$4
  expect_pixel 5 5 "$shot" "$bar"
  expect_pixel 1170 5 "$shot" "$bar"
  expect_pixel 5 755 "$shot" "$bar"
  expect_pixel 5 380 "$shot" "$panel"
  expect_pixel 1175 380 "$shot" "$panel"
  expect_pixel 300 500 "$shot" "$editor"
  expect_pixel 900 500 "$shot" "$panel"
}

wait_for_pixel 300 500 24,28,35
window_shot "$E2E_WORK/dark.png"
keep_shot "$E2E_WORK/dark.png" looks-dark
check_look "$E2E_WORK/dark.png" 38,43,51 32,36,43 24,28,35

# System → Light.
send_keys ctrl+d
wait_for_pixel 5 5 236,239,244
window_shot "$E2E_WORK/light.png"
keep_shot "$E2E_WORK/light.png" looks-light
check_look "$E2E_WORK/light.png" 236,239,244 247,248,250 255,255,255

# Light → Dark: the dark palette again, now chosen rather than the fallback.
send_keys ctrl+d
wait_for_pixel 5 5 38,43,51
window_shot "$E2E_WORK/dark2.png"
check_look "$E2E_WORK/dark2.png" 38,43,51 32,36,43 24,28,35

close_window
expect_exit 0
echo "looks: ok"
