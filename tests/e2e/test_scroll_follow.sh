#!/usr/bin/env bash
# In Split the preview follows the editor: Ctrl+End takes the caret to the end
# of a long document, and the preview shows the document's end (a code
# listing, drawn on its own background colour, that only the end holds).
# Ctrl+J turns the following off: the preview then stays where it is.
source "$(dirname "$0")/lib.sh"
start_xvfb
{
  for i in $(seq 1 300); do printf 'Parágrafo %d, que ocupa uma linha do texto.\n\n' "$i"; done
  printf '```\nfim do documento\nsegunda linha\nterceira linha\n```\n'
} >"$E2E_WORK/longo.md"
start_app "$E2E_WORK/longo.md"
wait_for_title "longo.md — Tintaleaf"
focus_window
park_pointer

# The dark look's listing background, looked for inside the preview pane
# (right of the split, clear of its scrollbar).
listing_box() {
  window_shot "$E2E_WORK/shot.png"
  colour_box "$E2E_WORK/shot.png" 36,41,51 620 80 480 640 1
}
listing_shown() { [ -n "$(listing_box)" ]; }

[ -z "$(listing_box)" ] || fail "the document's start already shows the listing"
send_keys ctrl+End
wait_until 10 listing_shown || fail "Ctrl+End did not bring the document's end into the preview"
keep_shot "$E2E_WORK/shot.png" scroll-follow-end

# Back to the start, then following off: Ctrl+End leaves the preview at the start.
send_keys ctrl+Home
wait_until 10 eval '[ -z "$(listing_box)" ]' || fail "Ctrl+Home did not bring the preview back to the start"
send_keys ctrl+j
send_keys ctrl+End
sleep 1
[ -z "$(listing_box)" ] || fail "the preview followed with the following turned off"

close_window
expect_exit 0
echo "scroll follow: ok"
