#!/usr/bin/env bash
# Texts of 1 KB, 300 KB, 17 MB and 200 MB go both ways between the editor and
# another X client (xclip): pasted into the editor from the clipboard and
# saved, then selected (the primary selection) and copied (the clipboard)
# and read back by xclip, byte for byte. Above the X server's largest
# request (16 MiB here) a selection must go in pieces (INCR): one property
# that large is rejected and used to end the editor. The editor is alive
# at the end and closes normally.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/install-deps installs it)"
start_xvfb
doc="$E2E_WORK/texto.md"
printf 'Texto inicial\n' >"$doc"
start_app "$doc"
wait_for_title "texto.md — Tintaleaf"
focus_window

# make_text BYTES FILE: UTF-8 text of exactly BYTES bytes: a line with
# accented letters (Latin-1 can hold them, for the STRING target), then lines
# of base64.
make_text() {
  printf 'Coração, ação e pão: %s bytes\n' "$1" >"$2"
  head -c $(($1 * 3 / 4 + 64)) /dev/urandom | base64 -w 76 >>"$2"
  truncate -s "$1" "$2"
  [ "$(stat -c %s "$2")" -eq "$1" ] || fail "could not make a text of $1 bytes"
}

# the_doc_is FILE: the saved document is FILE, byte for byte.
the_doc_is() { cmp -s "$doc" "$1"; }
the_title_is() { [ "$(window_title)" = "$1" ]; }

xclip_pid=""
for size in 1024 307200 17825792 209715200; do
  text="$E2E_WORK/text-$size"
  make_text "$size" "$text"

  # From another program into the editor: xclip owns the clipboard and
  # answers (in pieces beyond its own limit) until someone else takes it.
  xclip -i -selection clipboard -quiet "$text" >/dev/null 2>&1 &
  xclip_pid=$!
  wait_until 10 bash -c '[ -n "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)" ]' ||
    fail "xclip does not hold the clipboard"
  send_keys ctrl+a
  send_keys ctrl+v
  wait_until 60 the_title_is "* texto.md — Tintaleaf" || fail "$size bytes: the paste did not arrive (title '$(window_title)')"
  send_keys ctrl+s
  wait_until 60 the_title_is "texto.md — Tintaleaf" || fail "$size bytes: the save did not end (title '$(window_title)')"
  the_doc_is "$text" || fail "$size bytes pasted: the saved document differs ($(stat -c %s "$doc") bytes)"

  # From the editor to another program: Ctrl+A offers the primary selection,
  # Ctrl+C the clipboard (which xclip then gives up and ends).
  send_keys ctrl+a
  send_keys ctrl+c
  wait_until 20 bash -c "! kill -0 $xclip_pid 2>/dev/null" || fail "$size bytes: the editor did not take the clipboard"
  wait "$xclip_pid" 2>/dev/null || true
  xclip_pid=""
  xclip -o -selection clipboard >"$E2E_WORK/out" || fail "$size bytes: xclip could not read the clipboard"
  cmp -s "$E2E_WORK/out" "$text" || fail "$size bytes copied: the clipboard differs ($(stat -c %s "$E2E_WORK/out") bytes)"
  xclip -o -selection primary >"$E2E_WORK/out" || fail "$size bytes: xclip could not read the primary selection"
  cmp -s "$E2E_WORK/out" "$text" || fail "$size bytes selected: the primary selection differs"
  kill -0 "$E2E_APP_PID" 2>/dev/null || fail "$size bytes: the editor ended: $(tail -n 3 "$E2E_WORK/stderr")"
  rm -f "$E2E_WORK/out"
  echo "clipboard: $size bytes both ways"
done

# The other targets, on a small text: TARGETS lists what is offered, STRING
# is the text in Latin-1.
make_text 1000 "$E2E_WORK/small"
xclip -i -selection clipboard -quiet "$E2E_WORK/small" >/dev/null 2>&1 &
xclip_pid=$!
wait_until 10 bash -c '[ -n "$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)" ]' || fail "xclip does not hold the clipboard"
send_keys ctrl+a
send_keys ctrl+v
wait_until 20 the_title_is "* texto.md — Tintaleaf" || fail "the small paste did not arrive"
send_keys ctrl+s
wait_until 20 the_title_is "texto.md — Tintaleaf" || fail "the small text was not saved"
send_keys ctrl+a
send_keys ctrl+c
wait_until 20 bash -c "! kill -0 $xclip_pid 2>/dev/null" || fail "the editor did not take the clipboard"
xclip_pid=""
targets=$(xclip -o -selection clipboard -t TARGETS)
for t in TARGETS UTF8_STRING "text/plain;charset=utf-8" TEXT STRING; do
  grep -qxF "$t" <<<"$targets" || fail "TARGETS lacks $t: $targets"
done
xclip -o -selection clipboard -t STRING >"$E2E_WORK/latin1"
iconv -f UTF-8 -t ISO-8859-1 "$E2E_WORK/small" | cmp -s - "$E2E_WORK/latin1" || fail "STRING is not the text in Latin-1"

close_window
expect_exit 0
echo "clipboard: ok"
