#!/usr/bin/env bash
# A Python listing in the preview is drawn in several of the look's code
# colours once the colouring module, loaded on first use, has answered.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/listagem.md"
cat >"$doc" <<'MD'
# Listagem

```python
import os

def greet(name, times=3):
    # a comment
    for i in range(times):
        print("Olá, " + name, 42)
    return None
```
MD
start_app "$doc"
wait_for_title "listagem.md — Tintaleaf"
park_pointer
send_keys ctrl+e  # Split → Preview

# The dark look's colours of keywords, strings, numbers, functions, imports
# and constants (look/code_palette.cpp), far from the grey of plain text.
# Glyphs this small never reach their colour exactly: near it is enough.
roles=(255,123,114 165,214,255 121,192,255 210,168,255 86,212,221 126,231,135)
shot="$E2E_WORK/preview.png"
roles_seen() {
  window_shot "$shot"
  local found=0 c
  for c in "${roles[@]}"; do
    [ -n "$(colour_box "$shot" "$c" 0 120 1170 500 24)" ] && found=$((found + 1))
  done
  echo "$found" >"$E2E_WORK/found"
  [ "$found" -ge 5 ]
}
wait_until 10 roles_seen || { keep_shot "$shot" listing-colours-failed; fail "the listing shows $(cat "$E2E_WORK/found") of the code colours, expected at least 5"; }
keep_shot "$shot" listing-colours-dark

close_window
expect_exit 0
echo "listing colours: ok"
