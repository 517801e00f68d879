#!/usr/bin/env bash
# Typed text, accented letters and an emoji included, reaches the file byte for
# byte when Ctrl+S saves a document opened from the command line.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/notas.md"
: >"$doc"
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
focus_window

# A file size limit (ulimit -f) must make a save fail with an error instead
# of killing the editor with the unsaved text: SIGXFSZ (25) is ignored.
sigign=$(awk '/^SigIgn:/ {print $2}' "/proc/$E2E_APP_PID/status")
(( (16#$sigign >> 24) & 1 )) || fail "SIGXFSZ is not ignored (SigIgn: $sigign)"

# Two lines: "á", "ç" and "ã" need keys outside the US keymap; the emoji lies
# outside the Basic Multilingual Plane (four UTF-8 bytes).
line1="Olá, ação 😀 fim"
line2="segunda linha"
type_text "$line1"
send_keys Return
type_text "$line2"
wait_for_title "* notas.md — Tintaleaf"
[ -s "$doc" ] && fail "the file changed before saving"

send_keys ctrl+s
wait_for_title "notas.md — Tintaleaf"
printf '%s\n%s' "$line1" "$line2" >"$E2E_WORK/expected"
cmp -s "$doc" "$E2E_WORK/expected" ||
  fail "saved bytes differ: $(od -An -c "$doc" | tr -s ' ')"
# The save went through a temporary sibling that is gone afterwards.
compgen -G "$E2E_WORK/.notas.md.*tmp" >/dev/null && fail "temporary file left behind"

close_window
expect_exit 0
echo "typing: ok"
