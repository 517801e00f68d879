#!/usr/bin/env bash
# Find and replace from the keyboard: Ctrl+F, a word typed without its
# accents finds it written with them, Enter goes to the next one, Ctrl+H
# replaces them all, and Ctrl+S saves the replaced text.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/conto.md"
printf 'A ação começa.\nOutra AÇÃO e mais uma ação.\n' >"$doc"
start_app "$doc"
wait_for_title "conto.md — Tintaleaf"
focus_window

send_keys ctrl+f
type_text "acao"
send_keys Return
send_keys ctrl+h
send_keys Tab
type_text "festa"
send_keys ctrl+alt+Return
wait_for_title "* conto.md — Tintaleaf"
send_keys Escape
send_keys ctrl+s
wait_for_title "conto.md — Tintaleaf"

printf 'A festa começa.\nOutra festa e mais uma festa.\n' >"$E2E_WORK/expected"
cmp -s "$doc" "$E2E_WORK/expected" ||
  fail "saved bytes differ: $(od -An -c "$doc" | tr -s ' ')"

close_window
expect_exit 0
echo "find_replace: ok"
