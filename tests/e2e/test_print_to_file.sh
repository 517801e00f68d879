#!/usr/bin/env bash
# Ctrl+P opens GTK's print dialog over the editor; "Print to File" with the
# dialog's own default name writes the document's pages (set as for a PDF:
# A4, the text with its accents, the unsaved text as on screen).
source "$(dirname "$0")/lib.sh"
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps installs poppler-utils)"
start_xvfb
cd "$E2E_WORK"
printf '# Impressão de teste\n\nTexto impresso com acentuação: ação.\n' >notas.md
start_app notas.md
wait_for_title "notas.md — Tintaleaf"
focus_window
send_keys ctrl+End Return
type_text "Linha nova"
wait_for_title "* notas.md — Tintaleaf"

send_keys ctrl+p
wait_dialog
# The printers' list: the first row is GTK's own "Print to File".
read -r dx dy dw dh < <(xdotool getwindowgeometry --shell "$E2E_DIALOG" | awk -F= '/^X=|^Y=|^WIDTH=|^HEIGHT=/ { printf "%s ", $2 } END { print "" }')
xdotool mousemove $((dx + 80)) $((dy + 86)) click 1
sleep 1
read -r dx dy dw dh < <(xdotool getwindowgeometry --shell "$E2E_DIALOG" | awk -F= '/^X=|^Y=|^WIDTH=|^HEIGHT=/ { printf "%s ", $2 } END { print "" }')
if [ -n "${E2E_SHOTS:-}" ]; then screenshot "$E2E_WORK/print.png" && keep_shot "$E2E_WORK/print.png" print-dialog; fi
# "Print", the last button at the dialog's bottom right.
xdotool mousemove $((dx + dw - 46)) $((dy + dh - 30)) click 1
wait_until 20 test -s "$E2E_WORK/output.pdf" || fail "nothing was printed to output.pdf"
sleep 1
text=$(pdftotext "$E2E_WORK/output.pdf" -)
[[ "$text" == *"Impressão de teste"*"Texto impresso com acentuação: ação."*"Linha nova"* ]] || fail "printed: $text"
pdfinfo "$E2E_WORK/output.pdf" | grep -q "A4" || fail "paper: $(pdfinfo "$E2E_WORK/output.pdf")"
# The editor answers again once the dialog has gone.
wait_dialog_gone
focus_window
type_text "x"
wait_for_title "* notas.md — Tintaleaf"
kill -0 "$E2E_APP_PID" || fail "the editor ended"
echo "print to file: ok"
