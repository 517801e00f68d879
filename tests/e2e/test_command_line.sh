#!/usr/bin/env bash
# The command line: --help and --version answer on standard output without a
# display, an unknown option is refused with the usage on standard error
# (status 2), and "--" lets a file whose name begins with a dash be opened.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY

# run ARGS...: runs the editor without a display; sets status, out and err.
run() {
  status=0
  timeout 10 "$E2E_BIN" "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
  out=$(cat "$E2E_WORK/out")
  err=$(cat "$E2E_WORK/err")
}

run --help
[ "$status" = 0 ] || fail "--help: exit status $status"
[ "$(head -n1 "$E2E_WORK/out")" = "Uso: tintaleaf [opções] [arquivo]" ] || fail "--help printed: $out"
grep -q -- "--version" "$E2E_WORK/out" || fail "the usage does not mention --version: $out"
[ -z "$err" ] || fail "--help wrote to standard error: $err"
usage=$out

run -h
[ "$status" = 0 ] && [ "$out" = "$usage" ] || fail "-h: status $status, printed: $out"

run --version
[ "$status" = 0 ] || fail "--version: exit status $status"
[[ "$out" =~ ^Tintaleaf\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $out"
[ -z "$err" ] || fail "--version wrote to standard error: $err"

run --bogus notas.md
[ "$status" = 2 ] || fail "--bogus: exit status $status"
[ -z "$out" ] || fail "--bogus wrote to standard output: $out"
[ "$(head -n1 "$E2E_WORK/err")" = "tintaleaf: opção desconhecida “--bogus”" ] || fail "--bogus said: $err"
[ "$(tail -n +2 "$E2E_WORK/err")" = "$usage" ] || fail "--bogus did not print the usage: $err"

# None of these opened anything, wrote a journal or a log.
[ ! -e "$TMPDIR/tintaleaf.log" ] || fail "a log was written: $(cat "$TMPDIR/tintaleaf.log")"
[ ! -e "$XDG_STATE_HOME/tintaleaf" ] || fail "the journal folder was made"

# A standard output that cannot be written is a failure, not a silent success.
if [ -w /dev/full ]; then
  status=0
  "$E2E_BIN" --version >/dev/full 2>/dev/null || status=$?
  [ "$status" = 1 ] || fail "--version into a full device: exit status $status"
fi

# "--" ends the options: "-rascunho.md" is the file.
E2E_BIN=$(realpath "$E2E_BIN") E2E_SEND_CLOSE=$(realpath "$E2E_SEND_CLOSE")
start_xvfb
cd "$E2E_WORK"
printf 'rascunho' >"$E2E_WORK/-rascunho.md"
start_app -- -rascunho.md
wait_for_title "-rascunho.md — Tintaleaf"
close_window
expect_exit 0
echo "command line: ok"
