#!/usr/bin/env bash
# Emoji and mathematical letters (beyond U+FFFF) typed into the editor are one
# character each to the caret, save byte for byte, and are drawn in both panes
# with glyphs of their own rather than as replacement marks.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/simbolos.md"
printf '# Símbolos \xf0\x9f\x98\x80 \xf0\x9d\x90\x80\n\nTexto \xf0\x9f\x8e\xb5 e \xf0\x9d\x9b\xbc.\n\n' >"$doc"
cp "$doc" "$E2E_WORK/expected"
start_app "$doc"
wait_for_title "simbolos.md — Tintaleaf"
focus_window
send_keys ctrl+End

typed="a😀𝐀b"
type_text "$typed"
wait_for_title "* simbolos.md — Tintaleaf"
send_keys ctrl+s
wait_for_title "simbolos.md — Tintaleaf"
printf '%s' "$typed" >>"$E2E_WORK/expected"
cmp -s "$doc" "$E2E_WORK/expected" || fail "saved bytes differ: $(od -An -c "$doc" | tr -s ' ')"

# Two steps left land before 𝐀: Backspace then takes the whole emoji.
send_keys Left Left BackSpace
send_keys ctrl+s
wait_for_title "simbolos.md — Tintaleaf"
sed -i 's/a😀𝐀b$/a𝐀b/' "$E2E_WORK/expected"
cmp -s "$doc" "$E2E_WORK/expected" || fail "after Backspace: $(tail -c 20 "$doc" | od -An -c | tr -s ' ')"

park_pointer
sleep 0.3
window_shot "$E2E_WORK/shot.png"
keep_shot "$E2E_WORK/shot.png" extra_glyphs

close_window
expect_exit 0
echo "extra glyphs: ok"
