#!/usr/bin/env bash
# Saving an untitled document goes through the desktop's save dialog (named
# after the editor's application id), which
# suggests "sem-titulo.md"; "Salvar como…" writes where a typed path says; and
# closing the window with unsaved changes asks first, "Descartar" then closes.
source "$(dirname "$0")/lib.sh"
start_xvfb
# The save dialog starts in the working directory when no folder was used yet.
mkdir -p "$E2E_WORK/docs" "$E2E_WORK/outra"
cd "$E2E_WORK/docs"
start_app
wait_for_title "Sem título — Tintaleaf"
focus_window

type_text "primeira linha"
wait_for_title "* Sem título — Tintaleaf"

# Ctrl+S on an untitled document asks where to save; Enter accepts the
# suggested name in the dialog's start folder.
send_keys ctrl+s
wait_dialog
# GTK names the dialog after the editor's application id, as the editor's window.
xprop -id "$E2E_DIALOG" WM_CLASS | grep -q '"tintaleaf"' ||
  fail "the dialog's WM_CLASS is $(xprop -id "$E2E_DIALOG" WM_CLASS)"
xdotool key Return
wait_dialog_gone
wait_for_title "sem-titulo.md — Tintaleaf"
printf 'primeira linha' | cmp -s - "$E2E_WORK/docs/sem-titulo.md" ||
  fail "sem-titulo.md holds '$(cat "$E2E_WORK/docs/sem-titulo.md" 2>/dev/null)'"

# "Salvar como…" (Ctrl+Shift+S) to a path typed into the name field.
focus_window
send_keys End Return
type_text "segunda"
wait_for_title "* sem-titulo.md — Tintaleaf"
send_keys ctrl+shift+s
wait_dialog
xdotool key ctrl+a
xdotool type --delay 20 "$E2E_WORK/outra/notas.md"
sleep 0.2
xdotool key Return
wait_dialog_gone
wait_for_title "notas.md — Tintaleaf"
printf 'primeira linha\nsegunda' | cmp -s - "$E2E_WORK/outra/notas.md" ||
  fail "notas.md holds '$(cat "$E2E_WORK/outra/notas.md" 2>/dev/null)'"
printf 'primeira linha' | cmp -s - "$E2E_WORK/docs/sem-titulo.md" || fail "sem-titulo.md changed"

# Unsaved changes, then a close request: the window stays and asks.
focus_window
type_text " mais"
wait_for_title "* notas.md — Tintaleaf"
close_window
sleep 0.5
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the editor closed with unsaved changes"
[ "$(window_title)" = "* notas.md — Tintaleaf" ] || fail "title is '$(window_title)'"

# The question is a box centred in the window with a row of three buttons;
# the buttons are the only pixels in the button colour over the dialog's fill
# (the panels behind are dimmed into other colours).
button=40,74,115
shot="$E2E_WORK/question.png"
for _ in $(seq 1 30); do
  window_shot "$shot"
  box=$(colour_box "$shot" "$button" 200 150 780 460)
  [ -n "$box" ] && break
  sleep 0.1
done
keep_shot "$shot" unsaved-question
[ -n "$box" ] || fail "no dialog buttons on the screen"
read -r bx0 by0 bx1 by1 <<<"$box"
# The box (the dialog's own fill) is centred in the 1180×760 window and a
# little wider than its 430 px content; the buttons lie inside it.
frame=$(colour_box "$shot" 24,24,25 0 0 1180 760 1)
read -r fx0 fy0 fx1 fy1 <<<"$frame"
[ -n "$frame" ] || fail "no dialog box on the screen"
# Twice the offset of its centre from the window's: within 2 px.
cx=$((fx0 + fx1 - 1180)) cy=$((fy0 + fy1 - 760))
[ "${cx#-}" -le 4 ] && [ "${cy#-}" -le 4 ] || fail "dialog box $frame is not centred"
[ $((fx1 - fx0)) -ge 430 ] && [ $((fx1 - fx0)) -le 470 ] || fail "dialog box $frame"
[ "$bx0" -gt "$fx0" ] && [ "$bx1" -lt "$fx1" ] && [ "$by0" -gt "$fy0" ] && [ "$by1" -lt "$fy1" ] ||
  fail "buttons $box outside the dialog box $frame"
mapfile -t runs < <(colour_runs "$shot" row $((by0 + 2)) "$button")
[ "${#runs[@]}" = 3 ] || fail "expected three buttons, found: ${runs[*]}"
read -r dx0 dx1 <<<"${runs[1]}"
click $(((dx0 + dx1) / 2)) $(((by0 + by1) / 2))

# "Descartar": the window closes, the file keeps what was saved.
expect_exit 0
printf 'primeira linha\nsegunda' | cmp -s - "$E2E_WORK/outra/notas.md" || fail "the discarded text reached the file"
echo "save dialog: ok"
