#!/usr/bin/env bash
# The editor copied without its file-dialog module (tintaleaf-gtk.so): Ctrl+O
# shows no file dialog and says so in the error window instead of doing
# nothing.
source "$(dirname "$0")/lib.sh"
start_xvfb
mkdir -p "$E2E_WORK/bin"
cp "$E2E_BIN" "$E2E_WORK/bin/tintaleaf"
E2E_BIN="$E2E_WORK/bin/tintaleaf"
start_app
wait_for_title "Sem título — Tintaleaf"
focus_window
park_pointer
question_shown && fail "a dialog is shown before any request"

send_keys ctrl+o
wait_until 5 question_shown || fail "no error window after Ctrl+O"
keep_shot "$E2E_WORK/question.png" no-dialog-module-error
other_window >/dev/null && fail "a file dialog appeared"
grep -qF "tintaleaf-gtk.so" "$TMPDIR/tintaleaf.log" || fail "the log does not name the module: $(cat "$TMPDIR/tintaleaf.log")"
send_keys Escape
wait_until 5 question_gone || fail "Escape left the error window open"

close_window
expect_exit 0
echo "no dialog module: ok"
