#!/usr/bin/env bash
# A picture in view that another program writes, then rewrites, shows its new
# pixels while the editor keeps the focus: the pictures in view are watched.
source "$(dirname "$0")/lib.sh"
start_xvfb

mkdir -p "$E2E_WORK/docs"
printf 'Um gráfico gerado por outro programa:\n\n![Gráfico](grafico.png)\n' >"$E2E_WORK/docs/notas.md"

start_app "$E2E_WORK/docs/notas.md"
wait_for_title "notas.md — Tintaleaf"
focus_window
park_pointer
send_keys ctrl+e
wait_for_pixel 300 500 32,36,43

# Waits until a box of `colour` shows; prints its corners.
wait_for_colour() {
  local colour=$1 name=$2 shot="$E2E_WORK/$2.png" box=""
  for _ in $(seq 1 50); do
    window_shot "$shot"
    box=$(colour_box "$shot" "$colour" 0 60 1180 640)
    [ -n "$box" ] && break
    sleep 0.1
  done
  keep_shot "$shot" "$name"
  [ -n "$box" ] || fail "the $name picture never showed"
  echo "$box"
}

# Written where the placeholder stood, then rewritten in another colour.
convert -size 200x80 xc:'rgb(213,77,144)' "$E2E_WORK/docs/grafico.tmp.png"
mv "$E2E_WORK/docs/grafico.tmp.png" "$E2E_WORK/docs/grafico.png"
wait_for_colour 213,77,144 written >/dev/null
convert -size 200x80 xc:'rgb(60,170,90)' "$E2E_WORK/docs/grafico.png"
box=$(wait_for_colour 60,170,90 rewritten)
read -r x0 y0 x1 y1 <<<"$box"
[ $((x1 - x0 + 1)) -ge 198 ] || fail "the rewritten picture is $((x1 - x0 + 1)) px wide, expected 200"
echo "the picture in view followed its file: written, then rewritten"
