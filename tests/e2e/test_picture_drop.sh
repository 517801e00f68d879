#!/usr/bin/env bash
# A picture dragged from another program (over XDND, as a file manager does)
# and let go below the text lands where it was let go, at the text's end,
# not at the caret at its start, as a link relative to the document's folder.
source "$(dirname "$0")/lib.sh"
E2E_XDND_DROP=${E2E_XDND_DROP:-$(dirname "$E2E_BIN")/tests/e2e_xdnd_drop}
start_xvfb
doc="$E2E_WORK/notas.md"
printf 'um\ndois\n' >"$doc"
mkdir -p "$E2E_WORK/fotos"
: >"$E2E_WORK/fotos/meu gato.png"
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
focus_window

uri="file://${E2E_WORK// /%20}/fotos/meu%20gato.png"
xdotool mousemove --window "$E2E_WID" 200 400
sleep 0.2
"$E2E_XDND_DROP" "$E2E_WID" 200 400 "$uri"$'\r\n' || fail "the drop was not taken"
wait_for_title "* notas.md — Tintaleaf"
send_keys ctrl+s
wait_for_title "notas.md — Tintaleaf"
printf 'um\ndois\n![meu gato](fotos/meu%%20gato.png)' >"$E2E_WORK/expected"
cmp -s "$doc" "$E2E_WORK/expected" || fail "saved: $(od -An -c "$doc" | tr -s ' ')"

close_window
expect_exit 0
echo "picture drop: ok"
