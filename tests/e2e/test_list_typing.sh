#!/usr/bin/env bash
# Writing a list with real keys: Enter continues it, Enter on an empty item
# ends it with a blank line, and "*" typed over a selected word wraps it.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/lista.md"
: >"$doc"
start_app "$doc"
wait_for_title "lista.md — Tintaleaf"
focus_window
send_keys minus space  # xdotool takes a leading "-" for an option of its own
type_text "um"
send_keys Return
type_text "dois"
send_keys Return Return
type_text "fim palavra"
send_keys ctrl+shift+Left
type_text "*"
send_keys ctrl+s
wait_for_title "lista.md — Tintaleaf"
expected=$'- um\n- dois\n\nfim *palavra*'
[ "$(cat "$doc")" = "$expected" ] || fail "saved $(printf '%q' "$(cat "$doc")"), expected $(printf '%q' "$expected")"
close_window
expect_exit 0
echo "list typing: ok"
