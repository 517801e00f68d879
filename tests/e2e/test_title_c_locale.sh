#!/usr/bin/env bash
# Started with LANG=C (an ASCII character locale), the editor still shows its
# title, " — Tintaleaf" and all, and goes on updating it after a file dialog
# has been shown and cancelled: starting GTK for the dialog must not take the
# process's character locale back to the environment's ASCII one.
source "$(dirname "$0")/lib.sh"
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export LANG=C
start_xvfb
printf 'texto' >"$E2E_WORK/notas.md"
start_app "$E2E_WORK/notas.md"
wait_for_title "notas.md — Tintaleaf"
focus_window

send_keys ctrl+o
wait_dialog
xdotool key Escape
wait_dialog_gone

focus_window
send_keys End
type_text " mais"
wait_for_title "* notas.md — Tintaleaf"
send_keys ctrl+s
wait_for_title "notas.md — Tintaleaf"
printf 'texto mais' | cmp -s - "$E2E_WORK/notas.md" || fail "notas.md holds '$(cat "$E2E_WORK/notas.md")'"
close_window
expect_exit 0
echo "title under LANG=C: ok"
