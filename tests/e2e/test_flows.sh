#!/usr/bin/env bash
# The flows a person goes through in one sitting: bold text by shortcut and by
# the toolbar, switching the view, switching the theme and finding it again
# after a restart, reopening the file from "Recentes" and making a heading.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/texto.md"
: >"$doc"
start_app "$doc"
wait_for_title "texto.md — Tintaleaf"
focus_window
park_pointer

# save_and_expect TEXT: Ctrl+S, then the file must hold exactly TEXT.
save_and_expect() {
  send_keys ctrl+s
  wait_for_title "texto.md — Tintaleaf"
  printf '%s' "$1" | cmp -s - "$doc" || fail "the file holds '$(cat "$doc")', expected '$1'"
}

# Ctrl+Shift+Left selects the word just typed; Ctrl+B wraps it in "**".
type_text "negrito"
send_keys shift+ctrl+Left ctrl+b
save_and_expect "**negrito**"

# The toolbar's "B" (first button of the panel's second row) does the same.
# Dark look: buttons are drawn in (49,86,131) over the bar.
button=49,86,131
window_shot "$E2E_WORK/bar.png"
mapfile -t rows < <(colour_runs "$E2E_WORK/bar.png" column 12 "$button")
[ "${#rows[@]}" = 2 ] || fail "expected the two rows of the top panel, found: ${rows[*]}"
read -r ty0 ty1 <<<"${rows[1]}"
read -r bx0 bx1 < <(colour_runs "$E2E_WORK/bar.png" row $((ty0 + 2)) "$button" | head -n1)
send_keys End Return
type_text "forte"
send_keys shift+ctrl+Left
click $(((bx0 + bx1) / 2)) $(((ty0 + ty1) / 2))
save_and_expect $'**negrito**\n**forte**'

# View modes. The selected view button wears the selection fill; the editor
# pane's fill (24,28,35) at (300,500) and (900,500) shows which panes are there.
selected=57,83,119 editor=24,28,35 panel=32,36,43
selected_button() {
  window_shot "$E2E_WORK/view.png"
  colour_runs "$E2E_WORK/view.png" row 9 "$selected" | head -n1
}
expect_view() {
  wait_for_pixel 300 500 "$1"
  wait_for_pixel 900 500 "$2"
}
expect_view "$editor" "$panel"
read -r split0 split1 < <(selected_button)
send_keys ctrl+e
expect_view "$panel" "$panel"
read -r prev0 prev1 < <(selected_button)
[ "$prev0" -gt "$split1" ] || fail "\"Prévia\" ($prev0) is not right of \"Dividido\" ($split1)"
# In Preview the formatting shortcuts leave the text alone.
send_keys ctrl+b
save_and_expect $'**negrito**\n**forte**'
click $(((split0 + split1) / 2)) 20
expect_view "$editor" "$panel"
click $(((prev0 + prev1) / 2)) 20
expect_view "$panel" "$panel"
send_keys ctrl+e
expect_view "$editor" "$editor"
read -r ed0 ed1 < <(selected_button)
[ "$ed1" -lt "$split0" ] || fail "\"Editor\" ($ed1) is not left of \"Dividido\" ($split0)"
click $(((split0 + split1) / 2)) 20
expect_view "$editor" "$panel"
click $(((ed0 + ed1) / 2)) 20
expect_view "$editor" "$editor"
click $(((split0 + split1) / 2)) 20
expect_view "$editor" "$panel"

# Ctrl+D: System → Light, kept across a restart.
send_keys ctrl+d
wait_for_pixel 5 5 236,239,244
close_window
expect_exit 0
settings=$(storage_text)
grep -qF 'theme_choice:Some(Light)' <<<"$settings" || fail "stored settings: $settings"
grep -qF "$doc" <<<"$settings" || fail "the file is not among the recent ones: $settings"

start_app
wait_for_title "Sem título — Tintaleaf"
focus_window
park_pointer
wait_for_pixel 5 5 236,239,244
wait_for_pixel 300 500 255,255,255
window_shot "$E2E_WORK/light.png"
keep_shot "$E2E_WORK/light.png" flows-after-restart

# "Recentes" is the fifth button-coloured run of the first row (its arrow).
button=168,203,246
mapfile -t runs < <(colour_runs "$E2E_WORK/light.png" row 9 "$button")
[ "${#runs[@]}" -ge 5 ] || fail "top bar buttons: ${runs[*]}"
read -r ax0 ax1 <<<"${runs[4]}"
click $(((ax0 + ax1) / 2)) 20
# The popup (fill (253,254,255)) opens below the 150 px wide drop-down, over
# the toolbar; its one entry is the file's name in the light look's text
# colour (80,80,80).
popup=""
for _ in $(seq 1 30); do
  window_shot "$E2E_WORK/popup.png"
  popup=$(colour_box "$E2E_WORK/popup.png" 253,254,255 $((ax1 - 149)) 34 150 28 1)
  [ -n "$popup" ] && break
  sleep 0.1
done
keep_shot "$E2E_WORK/popup.png" flows-recent-popup
[ -n "$popup" ] || fail "the recent-files popup did not open"
read -r px0 py0 px1 py1 <<<"$popup"
entry=$(colour_box "$E2E_WORK/popup.png" 80,80,80 "$px0" "$py0" $((px1 - px0 + 1)) $((py1 - py0 + 1)) 0)
[ -n "$entry" ] || fail "the recent-files popup shows no entry"
read -r ex0 ey0 ex1 ey1 <<<"$entry"
# "texto.md" in the body font is some 50 px wide.
[ $((ex1 - ex0)) -gt 30 ] && [ $((ex1 - ex0)) -lt 90 ] || fail "entry label box $entry"
click $(((ex0 + ex1) / 2)) $(((ey0 + ey1) / 2))
wait_for_title "texto.md — Tintaleaf"

# The opened file puts the caret at its start with the keyboard in the editor:
# a new first line "Título", then Ctrl+1 makes it a level-1 heading. (On X11
# Ctrl+1, unlike Ctrl+2 to Ctrl+8, also produces the text "1".)
send_keys Return Up
type_text "Título"
send_keys ctrl+1
save_and_expect $'# Título\n**negrito**\n**forte**'

close_window
expect_exit 0
echo "flows: ok"
