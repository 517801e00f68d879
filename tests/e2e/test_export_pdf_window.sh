#!/usr/bin/env bash
# "Exportar PDF…" from the window (Ctrl+Shift+P): the desktop's save dialog
# suggests the document's name with ".pdf"; the pages of the text on screen,
# unsaved lines and the picture beside the document included, are written
# by the editor's own export in a process of its own, and the window says so
# in the status bar and keeps its document as it was.
source "$(dirname "$0")/lib.sh"
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps installs poppler-utils)"
start_xvfb
mkdir -p "$E2E_WORK/docs"
cd "$E2E_WORK/docs"
convert -size 120x80 xc:'#3060c0' figura.png
printf '# Relatório\n\n![Figura azul](figura.png)\n\nTexto salvo com acentuação.\n' >notas.md
cd "$E2E_WORK"
start_app docs/notas.md
wait_for_title "notas.md — Tintaleaf"
focus_window
send_keys ctrl+End Return
type_text "Linha ainda não salva"
wait_for_title "* notas.md — Tintaleaf"

send_keys ctrl+shift+p
wait_dialog
# The suggested name, in the document's folder: accepted as it is.
xdotool key Return
wait_dialog_gone
wait_until 30 test -s "$E2E_WORK/docs/notas.pdf" || fail "no notas.pdf was written"
sleep 0.5
text=$(pdftotext "$E2E_WORK/docs/notas.pdf" -)
[[ "$text" == *"Relatório"*"Texto salvo com acentuação."*"Linha ainda não salva"* ]] || fail "the PDF holds: $text"
pdfimages -list "$E2E_WORK/docs/notas.pdf" | awk 'NR > 2' | grep -q . || fail "the picture is not in the PDF"
[ "$(window_title)" = "* notas.md — Tintaleaf" ] || fail "title is '$(window_title)'"
grep -q "Linha ainda não salva" "$E2E_WORK/docs/notas.md" && fail "the document was saved"
ls -A "$E2E_WORK/docs" | grep -q '\.tmp$' && fail "a temporary file was left: $(ls -A "$E2E_WORK/docs")"
# The window answers as before.
focus_window
type_text "!"
sleep 0.3
kill -0 "$E2E_APP_PID" || fail "the editor ended"
echo "export pdf from the window: ok"
