#!/usr/bin/env bash
# Nothing is lost to a termination signal: SIGTERM writes the text as it
# stands after the last edit, even while a frame of a 100 MB document keeps
# the event loop busy; when the journal folder cannot take it (a file or a
# link in its place, read-only, full, removed, not writable, another user's),
# the runtime folder does, then the document's own folder as a hidden
# ".{name}.recuperar"; the next start finds it there. Only when every place
# fails does the editor end with status 1, and the log says why.
source "$(dirname "$0")/lib.sh"
start_xvfb
export XDG_RUNTIME_DIR="$E2E_WORK/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
state="$XDG_STATE_HOME/tintaleaf"
runtime="$XDG_RUNTIME_DIR/tintaleaf"
docs="$E2E_WORK/docs"
mkdir -p "$docs" "$XDG_STATE_HOME"
log="$TMPDIR/tintaleaf.log"
mounted=""
cleanup_mounts() { [ -n "$mounted" ] && umount "$mounted" 2>/dev/null; mounted=""; true; }
trap 'cleanup_mounts; e2e_cleanup' EXIT

# text_of FILE: the text bytes kept in a journal (nothing when it is none).
text_of() { python3 "$E2E_DIR/journal_text.py" "$1"; }
only_journal() { ls "$1"/*.journal 2>/dev/null | head -n1 || true; }

# type_and_terminate DOC: opens DOC, types at its start and sends SIGTERM
# at once, before the journal's pause; expects STATUS.
type_and_terminate() {
  local doc=$1 status=$2
  start_app "$doc"
  wait_for_title "$(basename "$doc") — Tintaleaf"
  focus_window
  type_text "novo "
  wait_for_title "* $(basename "$doc") — Tintaleaf"
  kill -TERM "$E2E_APP_PID"
  expect_exit "$status"
}

# 1. The journal folder fails in each way; the runtime folder takes the text.
printf 'texto salvo\n' >"$docs/notas.md"
printf 'novo texto salvo\n' >"$E2E_WORK/expected"
for case in file symlink readonly full removed; do
  rm -rf "$state" "$runtime" "$E2E_WORK/elsewhere"
  : >"$log"
  case $case in
    file) printf 'x' >"$state" ;;
    symlink) mkdir -p "$E2E_WORK/elsewhere" && ln -s "$E2E_WORK/elsewhere" "$state" ;;
    readonly | full)
      if ! mount -t tmpfs -o size=64k tmpfs "$XDG_STATE_HOME" 2>/dev/null; then
        echo "signal places, $case: skipped (cannot mount a tmpfs here)"
        continue
      fi
      mounted=$XDG_STATE_HOME
      mkdir -m 700 "$state"
      if [ "$case" = readonly ]; then
        mount -o remount,ro "$XDG_STATE_HOME"
      else
        head -c 1M /dev/zero >"$XDG_STATE_HOME/filler" 2>/dev/null || true
        # A text larger than what is left.
        head -c 200000 /dev/zero | tr '\0' 'x' >"$docs/grande.md"
      fi ;;
  esac
  doc="$docs/notas.md"
  [ "$case" = full ] && doc="$docs/grande.md"
  if [ "$case" = removed ]; then
    # Removed while the editor runs, after its first journal: made again.
    start_app "$doc"
    focus_window
    type_text "novo "
    wait_until 5 bash -c "ls '$state'/*.journal >/dev/null 2>&1" || fail "removed: no first journal"
    rm -rf "$state"
    kill -TERM "$E2E_APP_PID"
    expect_exit 0
    kept=$(only_journal "$state")
  else
    type_and_terminate "$doc" 0
    kept=$(only_journal "$runtime")
    grep -q "não foi possível gravar a cópia de segurança do texto em $state" "$log" ||
      fail "$case: the log does not say what failed: $(cat "$log")"
    grep -q "o texto não salvo foi guardado em $runtime/" "$log" || fail "$case: the log does not say where the text went"
  fi
  [ -n "$kept" ] || fail "$case: no journal in the runtime folder: $(ls -la "$runtime" 2>&1)"
  if [ "$case" = full ]; then
    [ "$(text_of "$kept" | head -c 5)" = "novo " ] || fail "$case: the journal lacks the typed text"
  else
    cmp -s <(text_of "$kept") "$E2E_WORK/expected" || fail "$case: the journal holds '$(text_of "$kept")'"
  fi
  cleanup_mounts
  echo "signal places, $case: ok"
done

# 2. The next start finds a text in the runtime folder.
rm -rf "$state" "$runtime"
printf 'x' >"$state"
type_and_terminate "$docs/notas.md" 0
rm -f "$state"
start_app
wait_until 5 question_shown || fail "the runtime folder's journal was not offered"
focus_window
send_keys Return
wait_for_title "* notas.md — Tintaleaf"
wait_until 5 bash -c "[ -z \"\$(ls '$runtime'/*.journal 2>/dev/null)\" ]" || fail "the adopted runtime journal stayed"
kill -KILL "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null || true; E2E_APP_PID=""
rm -rf "$state" "$runtime"

# 3. No journal folder at all: beside the document, hidden and private; the
#    next opening of the document offers it.
printf 'x' >"$state"
printf 'x' >"$runtime"
: >"$log"
type_and_terminate "$docs/notas.md" 0
beside="$docs/.notas.md.recuperar"
[ -f "$beside" ] || fail "nothing beside the document: $(ls -la "$docs")"
[ "$(stat -c %a "$beside")" = 600 ] || fail "the file beside the document has mode $(stat -c %a "$beside")"
cmp -s <(text_of "$beside") "$E2E_WORK/expected" || fail "beside the document: '$(text_of "$beside")'"
grep -q "o texto não salvo foi guardado em $beside" "$log" || fail "the log does not say where the text went"
rm -f "$state" "$runtime"
start_app "$docs/notas.md"
wait_until 5 question_shown || fail "the text beside the document was not offered when it was opened"
focus_window
send_keys Return
wait_for_title "* notas.md — Tintaleaf"
wait_until 5 bash -c "[ ! -e '$beside' ]" || fail "the text beside the document stayed once adopted"
send_keys ctrl+s
wait_for_title "notas.md — Tintaleaf"
cmp -s "$docs/notas.md" "$E2E_WORK/expected" || fail "the recovered text differs: $(cat "$docs/notas.md")"
close_window
expect_exit 0
echo "signal places, beside the document: ok"

# 4. Every place fails (an untitled text, no folder): status 1, and the log says so.
rm -rf "$state" "$runtime"
printf 'x' >"$state"
printf 'x' >"$runtime"
: >"$log"
start_app
focus_window
type_text "perdido"
wait_for_title "* Sem título — Tintaleaf"
kill -TERM "$E2E_APP_PID"
expect_exit 1
grep -q "o texto não salvo se perdeu" "$log" || fail "the log does not say the text was lost: $(cat "$log")"
rm -f "$state" "$runtime"
echo "signal places, nowhere: ok"
rm -rf "$state" "$runtime"

# 5. A 100 MB one-line document, SIGTERM just after a key while the frame
#    that took it is still busy with the line: the text with every key the
#    editor received is kept. (Keys still queued in the window system when
#    the signal comes were never part of the text.)
big="$docs/linha.md"
head -c 100000000 /dev/zero | tr '\0' 'y' >"$big"
start_app "$big"
wait_for_title "linha.md — Tintaleaf"
focus_window
xdotool key --window "$E2E_WID" k
wait_until 20 bash -c "[ \"\$(LC_ALL=C.UTF-8 xprop -id $E2E_WID _NET_WM_NAME)\" = '_NET_WM_NAME(UTF8_STRING) = \"* linha.md — Tintaleaf\"' ]" ||
  fail "100 MB: the first key did not arrive"
xdotool key --window "$E2E_WID" k
sleep 0.3
sent=$(date +%s%N)
kill -TERM "$E2E_APP_PID"
expect_exit 0
echo "100 MB: ended $(( ($(date +%s%N) - sent) / 1000000 )) ms after SIGTERM"
kept=$(only_journal "$state")
[ -n "$kept" ] || fail "100 MB: no journal"
python3 - "$kept" "$E2E_DIR" <<'PY' || fail "100 MB: the journal does not hold the typed text"
import sys
sys.path.insert(0, sys.argv[2])
from journal_text import journal_text
text = journal_text(sys.argv[1])
size = len(text)
assert size == 100000002 and text[:2] == b'kk' and text.count(b'y') == 100000000, (size, text[:10])
PY
echo "signal places, 100 MB: ok"

# 6. A folder we may not write into, or another user's: as an ordinary user.
if [ "$(id -u)" = 0 ] && runuser -u nobody -- true 2>/dev/null; then
  for case in unwritable foreign; do
    home="$E2E_WORK/nobody"
    rm -rf "$home"
    mkdir -p "$home/state" "$home/run" "$home/tmp" "$home/docs"
    printf 'texto salvo\n' >"$home/docs/notas.md"
    chown -R nobody:nogroup "$home"
    chmod 755 "$E2E_WORK"
    chmod 700 "$home/run"
    mkdir -m 700 "$home/state/tintaleaf"
    if [ "$case" = unwritable ]; then chown nobody "$home/state/tintaleaf"; chmod 500 "$home/state/tintaleaf"; fi
    # foreign: the folder stays root's.
    runuser -u nobody -- env HOME="$home" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp" \
      XDG_CONFIG_HOME="$home/config" DISPLAY="$DISPLAY" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
      "$E2E_BIN" "$home/docs/notas.md" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr" &
    E2E_APP_PID=$!
    for _ in $(seq 1 200); do
      E2E_WID=$(xdotool search --onlyvisible --classname tintaleaf 2>/dev/null | head -n1 || true)
      [ -n "$E2E_WID" ] && break
      sleep 0.05
    done
    [ -n "$E2E_WID" ] || { kill "$E2E_APP_PID" 2>/dev/null; fail "$case: no window as nobody: $(cat "$E2E_WORK/stderr")"; }
    sleep 0.3
    wait_for_title "notas.md — Tintaleaf"
    focus_window
    type_text "novo "
    wait_for_title "* notas.md — Tintaleaf"
    # runuser runs the editor as its child: signal the editor itself.
    kill -TERM "$(pgrep -P "$E2E_APP_PID" || echo "$E2E_APP_PID")"
    expect_exit 0
    kept=$(only_journal "$home/run/tintaleaf")
    [ -n "$kept" ] || fail "$case: no journal in the runtime folder"
    cmp -s <(text_of "$kept") "$E2E_WORK/expected" || fail "$case: the journal holds '$(text_of "$kept")'"
    echo "signal places, $case: ok"
  done
else
  echo "signal places, unwritable and foreign folders: skipped (needs root to run as nobody)"
fi
echo "signal places: ok"
