#!/usr/bin/env bash
# Whatever lies in the journal folder, every start answers: a window manager's
# ping is answered within a second, the readable journal is offered, and what
# cannot be read is set aside as ".damaged", never waited on.
source "$(dirname "$0")/lib.sh"
start_xvfb
E2E_SEND_PING=$(dirname "$E2E_BIN")/tests/e2e_send_ping
journals="$XDG_STATE_HOME/tintaleaf"

# leave_text TEXT: a real journal, written by an editor killed after keeping it.
leave_text() {
  start_app
  focus_window
  type_text "$1"
  wait_until 5 bash -c "ls '$journals'/*.journal >/dev/null 2>&1" || fail "no journal was written"
  kill -KILL "$E2E_APP_PID"
  wait "$E2E_APP_PID" 2>/dev/null || true
  E2E_APP_PID=""
  touch -d '2001-01-01' "$journals"/*.journal
}

answers_ping() { "$E2E_SEND_PING" "$E2E_WID" 1000; }

plant() {
  case $1 in
    fifo) mkfifo "$journals/bad.journal" ;;
    huge) truncate -s 64G "$journals/bad.journal" ;;
    600mb)
      printf 'tintaleaf journal 1\nwritten 1\nuntitled\ntext 629145600\n' >"$journals/bad.journal"
      truncate -s 629145700 "$journals/bad.journal" ;;
    folder) mkdir "$journals/bad.journal" ;;
    symlink-lock)
      local j
      j=$(ls "$journals"/*.journal | head -n1)
      echo intocado >"$E2E_WORK/lock-target"
      rm -f "${j%.journal}.lock"
      ln -s "$E2E_WORK/lock-target" "${j%.journal}.lock" ;;
    many)
      python3 - "$journals" <<'PY'
import os, sys
d = sys.argv[1]
for i in range(10000):
    with open(os.path.join(d, "many-%05d.journal" % i), "wb") as f:
        f.write(b"tintaleaf journal 1\nwritten 1\nuntitled\ntext 1\nx\nxxh3 0000000000000000\n")
PY
      ;;
  esac
}

for case in fifo huge 600mb folder symlink-lock many; do
  rm -rf "$journals"
  leave_text "texto bom"
  plant "$case"
  start_app
  answers_ping || fail "$case: the start did not answer a ping within a second"
  wait_until 5 question_shown || fail "$case: the readable journal was not offered"
  answers_ping || fail "$case: the window does not answer while it asks"
  focus_window
  send_keys Return
  wait_for_title "* Sem título — Tintaleaf"
  case $case in
    fifo | huge | 600mb | folder)
      [ -e "$journals/bad.damaged" ] || fail "$case: not set aside: $(ls "$journals")" ;;
    symlink-lock)
      [ "$(cat "$E2E_WORK/lock-target")" = intocado ] || fail "$case: the link's target changed" ;;
    many)
      # One at a time: the process holds a handful of descriptors, not ten thousand.
      fds=$(ls /proc/"$E2E_APP_PID"/fd | wc -l)
      [ "$fds" -lt 200 ] || fail "$case: $fds descriptors open" ;;
  esac
  kill -KILL "$E2E_APP_PID"
  wait "$E2E_APP_PID" 2>/dev/null || true
  E2E_APP_PID=""
  echo "journal folder, $case: ok"
done
echo "journal folder: ok"
