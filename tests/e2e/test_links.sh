#!/usr/bin/env bash
# Links in the preview, with a recording program registered as the desktop's
# handler for a made-up scheme, for desktop entries and for PNG images: a link
# to a desktop entry never reaches it, a made-up scheme reaches it only after
# "Abrir" in the editor's question, and a link to a Markdown file opens in the
# editor.
source "$(dirname "$0")/lib.sh"
start_xvfb

launched="$E2E_WORK/launched"
mkdir -p "$HOME/.local/share/applications" "$XDG_CONFIG_HOME" "$E2E_WORK/docs"
cat >"$E2E_WORK/record.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >>"$launched"
SCRIPT
chmod +x "$E2E_WORK/record.sh"
cat >"$HOME/.local/share/applications/registro.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Registro
Exec=$E2E_WORK/record.sh %u
MimeType=x-scheme-handler/inventado;application/x-desktop;image/png;
ENTRY
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/inventado=registro.desktop
application/x-desktop=registro.desktop
image/png=registro.desktop
LIST
cp "$HOME/.local/share/applications/registro.desktop" "$E2E_WORK/docs/atalho.desktop"
printf '# outra\n' >"$E2E_WORK/docs/outra.md"
printf '[atalho](atalho.desktop)\n\n[inventado](inventado:abc)\n\n[outra](outra.md)\n' >"$E2E_WORK/docs/notas.md"

start_app "$E2E_WORK/docs/notas.md"
wait_for_title "notas.md — Tintaleaf"
focus_window
park_pointer
# Preview alone: the panel's fill (32,36,43) on both sides.
send_keys ctrl+e
wait_for_pixel 300 500 32,36,43
wait_for_pixel 900 500 32,36,43

# link_bands FILE: "y0 y1 x0 x1" for each band of rows holding the dark
# look's link colour (127,181,255), top to bottom.
link_bands() {
  convert "$1" -crop 1180x640+0+60 +repage -depth 8 txt:- |
    awk -F'[,: ()]+' '/^[0-9]/ {
        if ($3 < 124 || $3 > 130 || $4 < 178 || $4 > 184 || $5 < 252) next
        y = $2 + 60; x = $1
        if (!(y in seen)) { seen[y] = 1; ys[n++] = y }
        if (!(y in lo) || x < lo[y]) lo[y] = x
        if (!(y in hi) || x > hi[y]) hi[y] = x
      }
      END {
        for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (ys[j] < ys[i]) { t = ys[i]; ys[i] = ys[j]; ys[j] = t }
        start = -1
        for (i = 0; i < n; i++) {
          y = ys[i]
          if (start >= 0 && y - last > 3) { print start, last, x0, x1; start = -1 }
          if (start < 0) { start = y; x0 = lo[y]; x1 = hi[y] }
          if (lo[y] < x0) x0 = lo[y]
          if (hi[y] > x1) x1 = hi[y]
          last = y
        }
        if (start >= 0) print start, last, x0, x1
      }'
}
window_shot "$E2E_WORK/preview.png"
keep_shot "$E2E_WORK/preview.png" links-preview
mapfile -t bands < <(link_bands "$E2E_WORK/preview.png")
[ "${#bands[@]}" = 3 ] || fail "expected three links, found: ${bands[*]}"
click_band() {
  local y0 y1 x0 x1
  read -r y0 y1 x0 x1 <<<"${bands[$1]}"
  click $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
}

# A desktop entry: refused without a question; the handler never runs.
click_band 0
sleep 1
[ ! -e "$launched" ] || fail "the desktop entry reached its handler: $(cat "$launched")"
question_shown && fail "a question was shown for a desktop entry"

# A made-up scheme: asked first; Escape declines.
click_band 1
mapfile -t buttons < <(question_buttons)
keep_shot "$E2E_WORK/question.png" links-question
[ "${#buttons[@]}" = 2 ] || fail "expected the question's two buttons, found: ${buttons[*]}"
send_keys Escape
wait_until 5 question_gone || fail "Escape left the question open"
sleep 1
[ ! -e "$launched" ] || fail "declined, yet launched: $(cat "$launched")"
# Asked again, "Abrir" (the first button) hands it to the desktop.
click_band 1
mapfile -t buttons < <(question_buttons)
[ "${#buttons[@]}" = 2 ] || fail "expected the question's two buttons, found: ${buttons[*]}"
click_button "${buttons[0]}"
wait_until 10 grep -qx 'inventado:abc' "$launched" || fail "the handler was not launched: $(cat "$launched" 2>/dev/null)"

# A Markdown file opens in the editor.
click_band 2
wait_for_title "outra.md — Tintaleaf"

close_window
expect_exit 0
echo "links: ok"
