#!/usr/bin/env bash
# Another program changes the open file while the editor runs: a clean
# document takes the new text by itself (whether the file is replaced by a
# rename or rewritten in place), and a file deleted behind the editor's back
# leaves the document unsaved until Ctrl+S writes it again.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/notas.md"
printf 'um\n' >"$doc"
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
focus_window
park_pointer

# The counts at the right end of the status bar ("{} palavras · {} caracteres
# · {} linhas"): they change when the text does, and nothing blinks there.
counts_signature() {
  local shot="$E2E_WORK/counts.png" w h
  window_shot "$shot"
  read -r w h < <(identify -format '%w %h' "$shot")
  convert "$shot" -crop "260x24+$((w - 260))+$((h - 24))" +repage -depth 8 rgb:- | md5sum
}
# wait_for_new_counts OLD: polls until the counts differ from OLD.
wait_for_new_counts() {
  local old=$1
  for _ in $(seq 1 100); do
    [ "$(counts_signature)" != "$old" ] && return 0
    sleep 0.1
  done
  fail "the editor did not take in the file's new text"
}
# save_and_expect TEXT: Ctrl+S, then the file must hold exactly TEXT.
save_and_expect() {
  send_keys ctrl+s
  wait_for_title "notas.md — Tintaleaf"
  printf '%s' "$1" | cmp -s - "$doc" || fail "the file holds '$(cat "$doc")', expected '$1'"
}

# Replaced by a rename, as most programs save.
before=$(counts_signature)
printf 'dois\n' >"$E2E_WORK/outro.tmp"
mv "$E2E_WORK/outro.tmp" "$doc"
wait_for_new_counts "$before"
wait_for_title "notas.md — Tintaleaf"
# The caret stayed at the start; the reloaded text is what gets saved, and
# the save does not ask about the other program's change it already took in.
type_text "x"
wait_for_title "* notas.md — Tintaleaf"
save_and_expect $'xdois\n'

# Rewritten in place, as a shell redirection does. The caret keeps its
# character index: after the "x" typed above.
before=$(counts_signature)
printf 'três palavras aqui\n' >"$doc"
wait_for_new_counts "$before"
type_text "y"
save_and_expect $'tyrês palavras aqui\n'

# Deleted: the document has unsaved changes again, and saving recreates it.
rm "$doc"
wait_for_title "* notas.md — Tintaleaf"
save_and_expect $'tyrês palavras aqui\n'

close_window
expect_exit 0
echo "outside changes: ok"
