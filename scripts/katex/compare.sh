#!/usr/bin/env bash
# Forty formulas from calculus and linear algebra typeset by the editor
# (tools/math_picture.cpp) beside KaTeX's typesetting of the same, on one page
# screenshot by a headless Chromium. Not part of `make test`: it needs node and
# npm (KaTeX comes from the npm registry into a temporary folder) and chromium.
#   scripts/katex/compare.sh BUILD_DIR OUT.png
set -euo pipefail
BUILD=$(cd "${1:?usage: compare.sh BUILD_DIR OUT.png}" && pwd)
OUT=${2:?usage: compare.sh BUILD_DIR OUT.png}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/katex-compare.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
command -v node >/dev/null && command -v npm >/dev/null || { echo "compare: needs node and npm" >&2; exit 1; }
CHROMIUM=$(command -v chromium || command -v chromium-browser || true)
[ -n "$CHROMIUM" ] || { echo "compare: needs chromium" >&2; exit 1; }
(cd "$WORK" && npm install --silent --no-audit --no-fund katex@0.16 >/dev/null)

# Ours: one picture a formula, an em of 24 pixels (24 pt at 72 dpi).
n=0
while IFS= read -r formula; do
  n=$((n + 1))
  printf '%s\n' "$formula" | "$BUILD/math_picture" "$WORK/ours$n.pgm" --size 24
  convert "$WORK/ours$n.pgm" "$WORK/ours$n.png"
done <"$HERE/formulas.txt"

# KaTeX's, at the same em, in a table beside ours.
cp -r "$WORK/node_modules/katex/dist" "$WORK/katex"
(cd "$WORK" && node - "$HERE/formulas.txt" "$WORK/page.html") <<'JS'
const fs = require("fs");
const katex = require(process.cwd() + "/node_modules/katex");
const [, , list, out] = process.argv;
const formulas = fs.readFileSync(list, "utf8").split("\n").filter((l) => l.length > 0);
const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;");
let rows = "";
formulas.forEach((f, i) => {
  const html = katex.renderToString(f, { displayMode: true, throwOnError: false, output: "html" });
  rows += `<tr><td class="n">${i + 1}</td><td><img src="ours${i + 1}.png"></td><td class="k">${html}</td></tr>\n`;
});
fs.writeFileSync(out, `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="katex/katex.min.css">
<style>body{background:#fff;margin:8px;font:12px sans-serif} table{border-collapse:collapse}
td{border-bottom:1px solid #ddd;padding:2px 12px;vertical-align:middle} td.n{color:#888}
td.k .katex-display{margin:0} .katex{font-size:24px} img{display:block}</style></head>
<body><table><tr><th></th><th>Tintaleaf</th><th>KaTeX</th></tr>
${rows}</table></body></html>`);
JS
(cd "$WORK" && "$CHROMIUM" --headless --no-sandbox --disable-gpu --hide-scrollbars --allow-file-access-from-files \
  --window-size=1400,4200 --screenshot="$WORK/page.png" "file://$WORK/page.html" >/dev/null 2>&1)
convert "$WORK/page.png" -trim +repage "$OUT"
echo "compare: $OUT"
