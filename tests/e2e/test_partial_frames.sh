#!/usr/bin/env bash
# Frames drawn and presented in parts (only what changed) end up showing the
# same pixels as frames drawn whole: the same file, the same keys, once each
# way, and the two windows compared pixel for pixel.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/notas.md"
printf '# Notas\n\nPrimeira linha com **negrito** e `código`.\n\n- um\n- dois\n\nFim do texto.\n' >"$E2E_WORK/original"

# run_once SHOT: opens the document afresh, edits it, saves, and photographs
# the window once the caret has stopped blinking.
run_once() {
  cp "$E2E_WORK/original" "$doc"
  start_app "$doc"
  wait_for_title "notas.md — Tintaleaf"
  focus_window
  park_pointer
  send_keys ctrl+End
  type_text "mais uma"
  send_keys Return Up Up End
  type_text " (editado)"
  send_keys shift+Left shift+Left shift+Left
  send_keys ctrl+b
  send_keys ctrl+s
  wait_for_title "notas.md — Tintaleaf"
  sleep 6  # the caret stays on after five seconds without input
  window_shot "$1"
  close_window
  expect_exit 0
}

run_once "$E2E_WORK/parts.png"
TINTALEAF_WHOLE_FRAMES=1 run_once "$E2E_WORK/whole.png"
keep_shot "$E2E_WORK/parts.png" partial_frames_parts
diff_pixels=$(compare -metric AE "$E2E_WORK/parts.png" "$E2E_WORK/whole.png" null: 2>&1 || true)
[ "$diff_pixels" = "0" ] || {
  keep_shot "$E2E_WORK/whole.png" partial_frames_whole
  fail "frames drawn in parts differ from frames drawn whole in $diff_pixels pixels"
}
echo "partial frames: ok"
