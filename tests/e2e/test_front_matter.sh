#!/usr/bin/env bash
# A document that opens with front matter: the preview shows it as a table of
# keys and values, not as a large accent-coloured heading at its top; the
# footnote and the task boxes below it are drawn too. Both looks.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/notas.md"
cat >"$doc" <<'MD'
---
title: Notas de campo
autor: "Ana Souza"
tags: [viagem, serra, inverno]
---

Subimos a serra ao amanhecer[^1] e anotamos tudo.

- [ ] revelar as fotos
- [x] secar as botas

[^1]: Antes das seis, com neblina.
MD
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
park_pointer
sleep 0.5

# The preview pane's top, right of the editor: no accent (the heading colour
# of levels 1 and 2) where the front matter is drawn.
window_shot "$E2E_WORK/dark.png"
keep_shot "$E2E_WORK/dark.png" front-matter-dark
accent=$(colour_box "$E2E_WORK/dark.png" 91,156,245 610 80 560 100 40)
[ -z "$accent" ] || fail "accent-coloured text at the top of the preview: $accent"

send_keys ctrl+d
sleep 0.5
window_shot "$E2E_WORK/light.png"
keep_shot "$E2E_WORK/light.png" front-matter-light
accent=$(colour_box "$E2E_WORK/light.png" 91,156,245 610 80 560 100 40)
[ -z "$accent" ] || fail "accent-coloured text at the top of the preview (light): $accent"
echo PASS
