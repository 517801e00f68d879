#!/usr/bin/env bash
# A file whose name is not UTF-8 ("a\xe7\xe3o.md", Latin-1 bytes): it opens,
# the title shows a readable form of its name, and "Salvar como…" accepted
# with the suggested name in GTK's dialog writes that same file, byte for
# byte, instead of a second file whose name holds replacement characters.
source "$(dirname "$0")/lib.sh"
start_xvfb
mkdir -p "$E2E_WORK/docs"
name=$'a\xe7\xe3o.md'
printf 'texto' >"$E2E_WORK/docs/$name"
start_app "$E2E_WORK/docs/$name"
wait_for_title "a��o.md — Tintaleaf"
focus_window
send_keys End
type_text " novo"
wait_for_title "* a��o.md — Tintaleaf"

# listing: the folder's names, one a line, as escaped bytes.
listing() { (cd "$E2E_WORK/docs" && LC_ALL=C ls -A --quoting-style=escape); }

send_keys ctrl+shift+s
wait_dialog
xdotool key Return
wait_dialog_gone
# GTK asked about "a��o.md", which does not exist; the editor asks about the
# file it will replace, and "Substituir" writes it.
mapfile -t buttons < <(question_buttons)
keep_shot "$E2E_WORK/question.png" latin1-replace-question
[ "${#buttons[@]}" = 2 ] || fail "expected the question's two buttons, found: ${buttons[*]}"
[ "$(listing)" = 'a\347\343o.md' ] || fail "written before the answer: $(listing)"
click_button "${buttons[0]}"
wait_for_title "a��o.md — Tintaleaf"
[ "$(listing)" = 'a\347\343o.md' ] || fail "the folder holds: $(listing)"
printf 'texto novo' | cmp -s - "$E2E_WORK/docs/$name" || fail "the file holds '$(cat "$E2E_WORK/docs/$name")'"

# A plain save keeps writing the same bytes.
focus_window
type_text "!"
send_keys ctrl+s
wait_for_title "a��o.md — Tintaleaf"
[ "$(listing)" = 'a\347\343o.md' ] || fail "after Ctrl+S the folder holds: $(listing)"
printf 'texto novo!' | cmp -s - "$E2E_WORK/docs/$name" || fail "after Ctrl+S the file holds '$(cat "$E2E_WORK/docs/$name")'"
close_window
expect_exit 0
echo "latin-1 name: ok"
