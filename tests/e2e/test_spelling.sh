#!/usr/bin/env bash
# Spell checking: a sentence with a misspelled word and a correct one are
# typed; only "fraze" gets the red wavy underline. A right click on it opens
# the context menu, its first suggestion "frase" replaces the word, and
# Ctrl+S saves the corrected text.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/erros.md"
: >"$doc"
start_app "$doc"
wait_for_title "erros.md — Tintaleaf"
focus_window

type_text "Uma fraze com erro"
send_keys Return
type_text "Outra frase correta."
wait_for_title "* erros.md — Tintaleaf"

# The underline: pixels of the error colour (pure red, blended at its
# edges) in one short box, as wide as "fraze" and far narrower than the
# line, and not under the second sentence.
shot="$E2E_WORK/underline.png"
box=""
underline_found() {
  park_pointer
  window_shot "$shot"
  box=$(colour_box "$shot" 255,0,0 0 60 1180 640 90)
  [ -n "$box" ]
}
wait_until 10 underline_found || fail "no underline appeared"
keep_shot "$shot" spelling_underline
read -r x0 y0 x1 y1 <<<"$box"
width=$((x1 - x0)) height=$((y1 - y0))
[ "$height" -le 6 ] || fail "the underline box is $height px high ($box): more than one row is underlined"
[ "$width" -ge 25 ] && [ "$width" -le 70 ] || fail "the underline is $width px wide ($box), not one five-letter word"
# "fraze" starts four characters into its line: the box's left edge lies past
# the line's first glyph, which is in the text colour.
[ "$x0" -ge 40 ] || fail "the underline starts at x=$x0, under the line's first word"

# Right click on the word, then the menu's first item, the best suggestion.
word_x=$(((x0 + x1) / 2)) word_y=$((y0 - 8))
xdotool mousemove --window "$E2E_WID" "$word_x" "$word_y"
sleep 0.15
xdotool click 3
sleep 0.5
menu="$E2E_WORK/menu.png"
window_shot "$menu"
keep_shot "$menu" spelling_menu
click $((word_x + 25)) $((word_y + 16))
sleep 0.3

send_keys ctrl+s
wait_for_title "erros.md — Tintaleaf"
printf 'Uma frase com erro\nOutra frase correta.' >"$E2E_WORK/expected"
cmp -s "$doc" "$E2E_WORK/expected" ||
  fail "saved bytes differ: $(od -An -c "$doc" | tr -s ' ')"

# And the underline is gone.
shot="$E2E_WORK/after.png"
gone() {
  window_shot "$shot"
  [ -z "$(colour_box "$shot" 255,0,0 0 60 1180 640 90)" ]
}
wait_until 5 gone || fail "the underline stayed after the word was corrected"

close_window
expect_exit 0
echo "spelling: ok"
