#!/usr/bin/env bash
# "Exportar HTML" (Ctrl+Shift+X) through the desktop's save dialog: it
# suggests the document's name with ".html" in the document's folder; the
# page holds the text on screen, unsaved changes included, parses as HTML,
# and the document keeps its name and its unsaved state; its formula is MathML.
source "$(dirname "$0")/lib.sh"
start_xvfb
mkdir -p "$E2E_WORK/docs" "$E2E_WORK/outra"
printf '# Relatório & <notas>\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```\nx < y\n```\n\n$$\\frac{a}{b}$$\n' >"$E2E_WORK/docs/notas.md"
# The dialog would start here if it ignored the document's folder.
cd "$E2E_WORK/outra"
start_app "$E2E_WORK/docs/notas.md"
wait_for_title "notas.md — Tintaleaf"
focus_window

wait_dialog() {
  wait_until 10 other_window >/dev/null || fail "no file dialog appeared"
  E2E_DIALOG=$(other_window)
  xdotool windowfocus --sync "$E2E_DIALOG"
  sleep 0.3
}
wait_dialog_gone() { wait_until 10 bash -c '! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable' _ "$E2E_DIALOG" || fail "the file dialog stayed open"; }

send_keys ctrl+End
type_text "fim *novo*"
wait_for_title "* notas.md — Tintaleaf"

# Enter accepts the suggested name in the suggested folder.
send_keys ctrl+shift+x
wait_dialog
xdotool key Return
wait_dialog_gone
page="$E2E_WORK/docs/notas.html"
wait_until 5 test -s "$page" || fail "no page at $page: $(ls "$E2E_WORK/docs" "$E2E_WORK/outra")"
[ "$(window_title)" = "* notas.md — Tintaleaf" ] || fail "title is '$(window_title)'"
cmp -s "$E2E_WORK/docs/notas.md" <(printf '# Relatório & <notas>\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```\nx < y\n```\n\n$$\\frac{a}{b}$$\n') ||
  fail "the document's file changed"

python3 - "$page" <<'PY' || fail "the page is not what it should be"
import sys
from html.parser import HTMLParser

VOID = {"meta", "input", "br", "hr", "img", "link"}

class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.seen, self.texts, self.where = [], [], {}, None
    def handle_starttag(self, tag, attrs):
        self.seen.append(tag)
        if tag not in VOID:
            self.open.append(tag)
        self.where = tag
    def handle_endtag(self, tag):
        assert self.open and self.open[-1] == tag, f"</{tag}> closes {self.open[-1:] or 'nothing'}"
        self.open.pop()
        self.where = None
    def handle_data(self, data):
        self.texts.setdefault(self.where, []).append(data)

text = open(sys.argv[1], encoding="utf-8").read()
assert text.startswith("<!DOCTYPE html>"), "no doctype"
p = Check()
p.feed(text)
p.close()
assert not p.open, f"never closed: {p.open}"
title = "".join(p.texts.get("title", []))
assert title == "Relatório & <notas>", f"title {title!r}"
for tag in ("meta", "style", "h1", "table", "th", "td", "pre", "code", "em"):
    assert tag in p.seen, f"no <{tag}>"
assert "script" not in p.seen, "a script"
assert 'charset="utf-8"' in text
assert "x &lt; y" in text, "code not escaped"
assert "fim <em>novo</em>" in text, "the unsaved text is missing"
assert '<math display="block">' in text and "<mfrac><mi>a</mi><mi>b</mi></mfrac>" in text, "the formula is not MathML"
PY
echo "export html: ok"
