#!/usr/bin/env bash
# On Wayland the window's app id is the name of its desktop entry (on X11
# test_window reads WM_CLASS).
# Weston runs in a window of the private Xvfb, which gives it a seat, and the
# client's protocol log shows what the editor asked for.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || fail "weston is missing (scripts/install-deps installs it)"
WESTON_PID=""
trap '[ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null; e2e_cleanup' EXIT

start_xvfb
export XDG_RUNTIME_DIR="$E2E_WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --use-pixman --socket=tintaleaf-test --idle-time=0 \
  >"$E2E_WORK/weston.log" 2>&1 &
WESTON_PID=$!
wait_until 5 test -S "$XDG_RUNTIME_DIR/tintaleaf-test" || fail "weston did not start: $(cat "$E2E_WORK/weston.log")"

WAYLAND_DISPLAY=tintaleaf-test WAYLAND_DEBUG=client "$E2E_BIN" >"$E2E_WORK/stdout" 2>"$E2E_WORK/protocol" &
E2E_APP_PID=$!
wait_until 20 grep -qF 'set_title("Sem título — Tintaleaf")' "$E2E_WORK/protocol" ||
  fail "no Wayland window: $(grep -v '^\[' "$E2E_WORK/protocol" | tail -5)"
app_ids=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$E2E_WORK/protocol" | sort -u)
[ "$app_ids" = "tintaleaf" ] || fail "the app id is '$app_ids'"
echo "wayland app id: ok"
