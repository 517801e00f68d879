#!/usr/bin/env bash
# A window that covered the editor and went away leaves nothing of itself
# behind: the editor draws the uncovered part again even though its own
# frame did not change (frames that draw what is on screen are otherwise not
# presented).
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/notas.md"
printf '# Notas\n\nUma linha.\n' >"$doc"
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
park_pointer
sleep 6  # no input since the start: the caret has stopped blinking
window_shot "$E2E_WORK/before.png"

# A plain red window over the middle of the editor, then gone.
convert -size 500x300 xc:red "$E2E_WORK/red.png"
display -geometry +300+200 "$E2E_WORK/red.png" &
cover=$!
for _ in $(seq 1 100); do
  [ -n "$(xdotool search --onlyvisible --pid "$cover" 2>/dev/null)" ] && break
  sleep 0.05
done
sleep 0.5
kill "$cover"
wait "$cover" 2>/dev/null || true
sleep 1
window_shot "$E2E_WORK/after.png"
diff_pixels=$(compare -metric AE "$E2E_WORK/before.png" "$E2E_WORK/after.png" null: 2>&1 || true)
[ "$diff_pixels" = "0" ] || {
  keep_shot "$E2E_WORK/after.png" uncovered_after
  fail "$diff_pixels pixels differ after the covering window went away"
}
close_window
expect_exit 0
echo "uncovered: ok"
