#!/usr/bin/env bash
# The editor pane draws the Markdown source in the look's colours: a heading
# in the accent, a link's text in the link colour, in the dark look and in the
# light one Ctrl+D switches to.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/cores.md"
cat >"$doc" <<'MD'
# Um título em destaque

Um parágrafo com *ênfase*, **forte** e `código`, e um [link para o site](https://example.org "Título").

- [ ] tarefa
> citação

```python
print("olá")
```
MD
start_app "$doc"
wait_for_title "cores.md — Tintaleaf"
park_pointer

# The editor pane is the left column of the split view.
editor_has() {  # SHOT R,G,B WHAT
  local box
  box=$(colour_box "$1" "$2" 20 90 560 300 12)
  [ -n "$box" ] || fail "no $3 pixels ($2) in the editor pane of $(basename "$1")"
}

sleep 0.5
window_shot "$E2E_WORK/dark.png"
keep_shot "$E2E_WORK/dark.png" colours-dark
editor_has "$E2E_WORK/dark.png" 91,156,245 accent
editor_has "$E2E_WORK/dark.png" 127,181,255 link

# System → Light.
send_keys ctrl+d
wait_for_pixel 5 5 236,239,244
sleep 0.3
window_shot "$E2E_WORK/light.png"
keep_shot "$E2E_WORK/light.png" colours-light
# On white the accent is darkened until it reads at 4.5:1 (look/source_colours.h).
editor_has "$E2E_WORK/light.png" 65,111,174 accent
editor_has "$E2E_WORK/light.png" 27,94,201 link

close_window
expect_exit 0
echo "markdown colours: ok"
