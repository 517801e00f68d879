#!/usr/bin/env bash
# A file dialog is the editor window's own: it names the window as its parent
# (WM_TRANSIENT_FOR), and keys that reach the editor's window while the
# dialog is open are dropped, not run once it closes (no second Save As, no
# Quit, no line break in the text).
source "$(dirname "$0")/lib.sh"
start_xvfb
mkdir -p "$E2E_WORK/docs"
cd "$E2E_WORK/docs"
start_app
wait_for_title "Sem título — Tintaleaf"
focus_window
type_text "abc"
wait_for_title "* Sem título — Tintaleaf"

# wait_dialog: waits for a file dialog and gives it the keyboard.
wait_dialog() {
  wait_until 10 other_window >/dev/null || fail "no file dialog appeared"
  E2E_DIALOG=$(other_window)
  xdotool windowfocus --sync "$E2E_DIALOG"
  sleep 0.3
}
wait_dialog_gone() { wait_until 10 bash -c '! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable' _ "$E2E_DIALOG" || fail "the file dialog stayed open"; }

send_keys ctrl+shift+s
wait_dialog
parent=$(xprop -id "$E2E_DIALOG" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ "$parent" = "$(printf '0x%x' "$E2E_WID")" ] ||
  fail "the dialog is transient for '$parent', not for the editor's window $(printf '0x%x' "$E2E_WID")"

# Keys sent to the editor's window while the dialog is open: Enter and a
# letter, Save As, Quit.
xdotool key --window "$E2E_WID" --delay 40 Return x ctrl+shift+s ctrl+q
sleep 0.5
xdotool windowfocus --sync "$E2E_DIALOG"
xdotool key Escape
wait_dialog_gone
sleep 1
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the editor quit"
if other=$(other_window); then fail "another dialog opened by itself ($other)"; fi
question_shown && fail "a question appeared (Quit ran)"
[ "$(window_title)" = "* Sem título — Tintaleaf" ] || fail "title is '$(window_title)'"

# The text is as typed: saving it writes "abc" and nothing else. The keys
# work again once the dialog is gone.
focus_window
send_keys ctrl+s
wait_dialog
xdotool key Return
wait_dialog_gone
wait_for_title "sem-titulo.md — Tintaleaf"
printf 'abc' | cmp -s - "$E2E_WORK/docs/sem-titulo.md" ||
  fail "sem-titulo.md holds '$(cat "$E2E_WORK/docs/sem-titulo.md" 2>/dev/null)'"
echo "dialog input: ok"
