#!/usr/bin/env bash
# "Salvar como…" with a name typed without extension: the desktop's dialog
# asks nothing (no file has that name), the editor adds ".md" and, since
# notas.md exists, asks before replacing it. Escape keeps the file;
# "Substituir" writes it.
source "$(dirname "$0")/lib.sh"
start_xvfb
mkdir -p "$E2E_WORK/docs"
printf 'antigo' >"$E2E_WORK/docs/notas.md"
cd "$E2E_WORK/docs"
start_app
wait_for_title "Sem título — Tintaleaf"
focus_window
park_pointer
type_text "novo"
wait_for_title "* Sem título — Tintaleaf"

# save_as_notas: Ctrl+Shift+S, then "notas" typed into the dialog's name field.
save_as_notas() {
  focus_window
  send_keys ctrl+shift+s
  wait_until 10 other_window >/dev/null || fail "no file dialog appeared"
  E2E_DIALOG=$(other_window)
  xdotool windowfocus --sync "$E2E_DIALOG"
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 20 "$E2E_WORK/docs/notas"
  sleep 0.2
  xdotool key Return
  wait_until 10 bash -c '! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable' _ "$E2E_DIALOG" ||
    fail "the file dialog stayed open"
  focus_window
}

save_as_notas
mapfile -t buttons < <(question_buttons)
keep_shot "$E2E_WORK/question.png" save-replace-question
[ "${#buttons[@]}" = 2 ] || fail "expected the question's two buttons, found: ${buttons[*]}"
send_keys Escape
wait_until 5 question_gone || fail "Escape left the question open"
[ "$(cat notas.md)" = antigo ] || fail "notas.md was replaced without an answer"
[ "$(window_title)" = "* Sem título — Tintaleaf" ] || fail "title is '$(window_title)'"

save_as_notas
mapfile -t buttons < <(question_buttons)
[ "${#buttons[@]}" = 2 ] || fail "expected the question's two buttons, found: ${buttons[*]}"
click_button "${buttons[0]}"
wait_for_title "notas.md — Tintaleaf"
[ "$(cat notas.md)" = novo ] || fail "notas.md holds '$(cat notas.md)'"
[ ! -e notas ] || fail "a file named notas was written"

close_window
expect_exit 0
echo "save replace: ok"
