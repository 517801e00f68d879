#!/usr/bin/env bash
# The window as a screen reader reads it over AT-SPI, on a private session
# bus with the accessibility bus and its registry: the application, the
# editor's text and caret, the preview's headings and links, and the "Novo"
# button's click action answered by the unsaved-changes dialog's buttons.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: no dbus-run-session"; exit 0; }
  E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/lib.sh"
export DBUS_SESSION_BUS_ADDRESS=$bus
unset NO_AT_BRIDGE
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "no $launcher (at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "no pyatspi (python3-pyatspi)"

start_xvfb
"$launcher" --launch-immediately >/dev/null 2>&1 &
E2E_LAUNCHER_PID=$!
trap 'kill "$E2E_LAUNCHER_PID" 2>/dev/null || true; e2e_cleanup' EXIT
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.05
done
# What a desktop's accessibility switch (or a screen reader starting) does.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || fail "could not enable the accessibility bus"

doc="$E2E_WORK/notas.md"
printf '# Título\n\nUm parágrafo com [um link](https://exemplo.org).\n\n## Seção\n\nFim.\n' >"$doc"
start_app "$doc"
wait_for_title "notas.md — Tintaleaf"
focus_window
timeout 60 /usr/bin/python3 "$E2E_DIR/access_probe.py" "$doc" "$E2E_WID" || fail "the accessibility probe failed"
wait_for_title "Sem título — Tintaleaf"
close_window
expect_exit 0
echo "accessibility: ok"
