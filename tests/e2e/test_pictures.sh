#!/usr/bin/env bash
# A picture beside the document shows in the preview with its own pixels, at
# its natural size, with its description as a caption below it; a missing
# one stays its placeholder.
source "$(dirname "$0")/lib.sh"
start_xvfb

mkdir -p "$E2E_WORK/docs"
convert -size 240x100 xc:'rgb(213,77,144)' "$E2E_WORK/docs/figura.png"
printf 'Antes da figura.\n\n![Legenda da figura](figura.png)\n\nDepois.\n\n![sumida](nao-existe.png)\n' >"$E2E_WORK/docs/notas.md"

start_app "$E2E_WORK/docs/notas.md"
wait_for_title "notas.md — Tintaleaf"
focus_window
park_pointer
send_keys ctrl+e
wait_for_pixel 300 500 32,36,43

shot="$E2E_WORK/picture.png"
box=""
for _ in $(seq 1 50); do
  window_shot "$shot"
  box=$(colour_box "$shot" 213,77,144 0 60 1180 640)
  [ -n "$box" ] && break
  sleep 0.1
done
keep_shot "$shot" picture
[ -n "$box" ] || fail "the picture's pixels never showed"
read -r x0 y0 x1 y1 <<<"$box"
w=$((x1 - x0 + 1))
h=$((y1 - y0 + 1))
[ "$w" -ge 238 ] && [ "$w" -le 242 ] || fail "picture $w px wide, expected 240 (its natural size)"
[ "$h" -ge 98 ] && [ "$h" -le 102 ] || fail "picture $h px high, expected 100"

# The caption: text in the weak colour in the band just below the picture.
band=$(convert "$shot" -crop "300x22+${x0}+$((y1 + 2))" +repage -depth 8 txt:- |
  awk -F'[,: ()]+' '/^[0-9]/ { if ($3 > 70 || $4 > 70 || $5 > 80) n++ } END { print n + 0 }')
[ "$band" -gt 30 ] || fail "no caption below the picture ($band lit pixels)"
# The missing picture keeps its placeholder, a line of link colour further down.
links=$(convert "$shot" -crop "1180x$((640 - y1))+0+$((y1 + 25))" +repage -depth 8 txt:- |
  awk -F'[,: ()]+' '/^[0-9]/ { if ($3 >= 120 && $3 <= 134 && $4 >= 175 && $4 <= 187 && $5 >= 250) n++ } END { print n + 0 }')
[ "$links" -gt 20 ] || fail "the missing picture's placeholder was not drawn"
echo "picture shown at ${w}x${h} with its caption"
