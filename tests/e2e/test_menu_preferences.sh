#!/usr/bin/env bash
# The top bar's menu opens Preferências from the keyboard (F10, the arrows,
# Enter); in the dialog Tab reaches "Reabrir o último" and Space turns it on.
# After a restart with no file named, the last document opens by itself.
source "$(dirname "$0")/lib.sh"
start_xvfb
printf '# Notas\n\nTexto de teste.\n' >"$E2E_WORK/notas.md"
start_app "$E2E_WORK/notas.md"
wait_for_title "notas.md — Tintaleaf"
focus_window
park_pointer

send_keys F10
sleep 0.5
window_shot "$E2E_WORK/menu.png"
keep_shot "$E2E_WORK/menu.png" menu
# "Preferências…" is the seventeenth entry.
for _ in $(seq 1 16); do send_keys Down; done
send_keys Return
wait_until 10 question_shown || fail "the menu did not open Preferências"
keep_shot "$E2E_WORK/question.png" preferences
# "Reabrir o último" is the last control but "Fechar".
for _ in $(seq 1 19); do send_keys Tab; done
send_keys space
sleep 0.3
wait_until 10 eval 'storage_text | grep -q "reopen_last.*on"' || fail "the preference was not stored: $(storage_text)"
window_shot "$E2E_WORK/after.png"
keep_shot "$E2E_WORK/after.png" preferences-reopen-on
send_keys Escape
wait_until 10 question_gone || fail "Escape did not close Preferências"
close_window
expect_exit 0

start_app
wait_for_title "notas.md — Tintaleaf"
close_window
expect_exit 0
echo "menu and preferences: ok"
