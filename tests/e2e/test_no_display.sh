#!/usr/bin/env bash
# Without any display the editor explains why on standard error and in the
# log file, and exits with status 1.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
status=0
"$E2E_BIN" >"$E2E_WORK/stdout" 2>"$E2E_WORK/stderr" || status=$?
[ "$status" = 1 ] || fail "exit status $status"
log="$TMPDIR/tintaleaf.log"
[ -f "$log" ] || fail "no log file at $log"
[ "$(wc -l <"$log")" = 3 ] || fail "log has $(wc -l <"$log") lines"
grep -q '^falha ao abrir a janela: ' "$log" || fail "first line: $(head -n1 "$log")"
sed -n 2p "$log" | grep -qF 'verifique se existe uma sessão gráfica (X11 ou Wayland) e se as bibliotecas libgl1, libxkbcommon0, libx11-6 e libwayland-client0 estão instaladas; detalhes no README.' || fail "second line"
[ "$(sed -n 3p "$log")" = "registro: $TMPDIR/tintaleaf.log" ] || fail "third line: $(sed -n 3p "$log")"
# Standard error has the same three lines (libraries may add lines of their own).
[ "$(grep -cxF -f "$log" "$E2E_WORK/stderr")" = 3 ] || fail "standard error lacks the log's lines: $(cat "$E2E_WORK/stderr")"
grep -q '^Error: ' "$E2E_WORK/stderr" || fail "no Error: line"
[ "$(grep -c '^Error: ' "$log")" = 0 ] || fail "the Error: line must not reach the log"
# A second failure appends three more lines.
"$E2E_BIN" >/dev/null 2>&1 || true
[ "$(wc -l <"$log")" = 6 ] || fail "second run: log has $(wc -l <"$log") lines"
echo "no display: ok"
