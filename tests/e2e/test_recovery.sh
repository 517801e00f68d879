#!/usr/bin/env bash
# Unsaved text survives the end of the process: SIGHUP (the terminal closed),
# SIGTERM and SIGINT end the editor at once with status 0, the next start
# offers the text, and recovering it brings it back byte for byte.
source "$(dirname "$0")/lib.sh"
start_xvfb
journals="$XDG_STATE_HOME/tintaleaf"
journal_files() { ls "$journals"/*.journal 2>/dev/null || true; }
journal_count() { journal_files | wc -l; }
no_journal() { [ "$(journal_count)" -eq 0 ]; }
one_journal_but() { [ "$(journal_count)" -eq 1 ] && [ "$(journal_files)" != "$1" ]; }
# journal_text FILE: the text a journal keeps, its appended edits made.
journal_text() { python3 "$E2E_DIR/journal_text.py" "$1"; }

# 1. A document opened from the command line, changed, then the terminal goes.
doc="$E2E_WORK/notas.md"
printf 'texto salvo\n' >"$doc"
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
focus_window
line1="Olá, coração 🌿 fim"
line2="segunda linha"
type_text "$line1"
send_keys Return
type_text "$line2"
wait_for_title "* notas.md — Tintaleaf"
kill -HUP "$E2E_APP_PID"
expect_exit 0
[ "$(journal_count)" -eq 1 ] || fail "expected one journal after SIGHUP, found: $(ls -a "$journals" 2>&1)"
first=$(journal_files)
[ "$(stat -c %a "$journals")" = 700 ] || fail "journal directory mode $(stat -c %a "$journals")"
[ "$(stat -c %a "$first")" = 600 ] || fail "journal mode $(stat -c %a "$first")"
printf '%s\n%stexto salvo\n' "$line1" "$line2" >"$E2E_WORK/expected"

# 2. The next start asks; Enter recovers, as a dirty document with its path.
start_app
wait_for_title "Sem título — Tintaleaf"
window_shot "$E2E_WORK/question.png"
keep_shot "$E2E_WORK/question.png" recovery_question
focus_window
send_keys Return
wait_for_title "* notas.md — Tintaleaf"
# The text now lives in the new process's journal; the old one is gone.
wait_until 5 one_journal_but "$first" || fail "the recovered text was not journaled anew: $(journal_files)"
cmp -s <(journal_text "$(journal_files)") "$E2E_WORK/expected" || fail "the adopted journal differs"
send_keys ctrl+s
wait_for_title "notas.md — Tintaleaf"
cmp -s "$doc" "$E2E_WORK/expected" || fail "recovered bytes differ: $(od -An -c "$doc" | tr -s ' ')"
wait_until 5 no_journal || fail "the journal stayed after saving"
close_window
expect_exit 0
[ -z "$(ls -A "$journals")" ] || fail "files left in the journal directory: $(ls -A "$journals")"

# 3. An untitled document and SIGTERM; Escape at the next start leaves the
#    question for later; then recovered, and SIGINT keeps it again.
start_app
wait_for_title "Sem título — Tintaleaf"
focus_window
type_text "rascunho ✓"
wait_for_title "* Sem título — Tintaleaf"
# An idle editor still wakes to write its journal, two seconds after the last key.
wait_until 5 one_journal_but "" || fail "no journal while the editor sat idle"
[ "$(journal_text "$(journal_files)")" = "rascunho ✓" ] || fail "the idle journal differs"
kill -TERM "$E2E_APP_PID"
expect_exit 0
[ "$(journal_count)" -eq 1 ] || fail "expected one journal after SIGTERM"
first=$(journal_files)
start_app
focus_window
send_keys Escape
sleep 0.3
[ "$(window_title)" = "Sem título — Tintaleaf" ] || fail "Escape changed the document"
close_window
expect_exit 0
[ "$(journal_files)" = "$first" ] || fail "Escape did not leave the journal in place"
start_app
focus_window
send_keys KP_Enter
wait_for_title "* Sem título — Tintaleaf"
wait_until 5 one_journal_but "$first" || fail "the recovered text was not journaled anew"
kill -INT "$E2E_APP_PID"
expect_exit 0
[ "$(journal_text "$(journal_files)")" = "rascunho ✓" ] || fail "SIGINT journal holds '$(journal_text "$(journal_files)")'"

# 4. SIGTERM while a file dialog blocks the event loop: the signal thread
#    writes the text handed over when the dialog opened, and ends the process.
rm -f "$journals"/*.journal
start_app
wait_for_title "Sem título — Tintaleaf"
focus_window
type_text "antes do diálogo"
send_keys ctrl+shift+s
wait_until 10 other_window >/dev/null || fail "no file dialog appeared"
kill -TERM "$E2E_APP_PID"
expect_exit 0
[ "$(journal_count)" -eq 1 ] || fail "expected one journal after SIGTERM during a dialog"
[ "$(journal_text "$(journal_files)")" = "antes do diálogo" ] ||
  fail "the journal holds '$(journal_text "$(journal_files)")'"
echo "recovery: ok"
