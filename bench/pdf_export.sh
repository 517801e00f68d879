#!/usr/bin/env bash
# The PDF export's speed and memory: the benchmarks' 1 MB corpus exported by
# the editor without a window (tintaleaf --export-pdf), against an empty
# document (the program's own cost: fonts, faces, cairo), with its HTML
# export and pandoc's HTML (when pandoc is installed) on the same input.
# Prints a Markdown table; each figure is the median of RUNS runs, wall time
# and peak resident memory from /usr/bin/time. Two pages are rendered with
# pdftoppm into OUT (default BUILD_DIR/bench-data) to be looked at.
#
#   bench/pdf_export.sh BUILD_DIR [OUT]
set -euo pipefail

BUILD=$(cd "${1:?usage: bench/pdf_export.sh BUILD_DIR [OUT]}" && pwd)
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${2:-$BUILD/bench-data}
RUNS=${RUNS:-7}
BIN="$BUILD/tintaleaf"
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
unset DISPLAY WAYLAND_DISPLAY

corpus="$OUT/corpus-1MB.md"
[ -s "$corpus" ] || python3 "$ROOT/bench/gen_markdown.py" 1M "$corpus"
: >"$WORK/empty.md"
# The program's own cost for this corpus: its faces at its sizes with its
# characters, for a few pages of the same text.
head -c 30000 "$corpus" >"$WORK/start.md"

# measure NAME COMMAND...: "seconds kilobytes" medians of RUNS runs.
measure() {
  local name=$1
  shift
  : >"$WORK/$name.times"
  for _ in $(seq 1 "$RUNS"); do
    /usr/bin/time -f "%e %M" -o "$WORK/one" "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; exit 1; }
    cat "$WORK/one" >>"$WORK/$name.times"
  done
  local mid=$(((RUNS + 1) / 2))
  echo "$(sort -n -k1 "$WORK/$name.times" | sed -n "${mid}p" | cut -d' ' -f1) $(sort -n -k2 "$WORK/$name.times" | sed -n "${mid}p" | cut -d' ' -f2)"
}

read -r empty_s empty_kb < <(measure empty "$BIN" --export-pdf "$WORK/empty.md" "$WORK/empty.pdf")
read -r start_s start_kb < <(measure start "$BIN" --export-pdf "$WORK/start.md" "$WORK/start.pdf")
read -r pdf_s pdf_kb < <(measure pdf "$BIN" --export-pdf "$corpus" "$WORK/corpus.pdf")
read -r html_s html_kb < <(measure html "$BIN" --export-html "$corpus" "$WORK/corpus.html")
bytes=$(stat -c %s "$corpus")
pages=$(pdfinfo "$WORK/corpus.pdf" | awk '/^Pages:/ { print $2 }')
pdf_bytes=$(stat -c %s "$WORK/corpus.pdf")
beyond_kb=$((pdf_kb - start_kb))

echo "| what (1 MB corpus, $bytes bytes) | wall time | peak RSS |"
echo "|---|---|---|"
echo "| tintaleaf --export-pdf, empty document | ${empty_s} s | $((empty_kb / 1024)) MiB |"
echo "| tintaleaf --export-pdf, the corpus's first 30 kB (its faces, sizes and characters) | ${start_s} s | $((start_kb / 1024)) MiB |"
echo "| tintaleaf --export-pdf ($pages pages, $((pdf_bytes / 1024)) KiB) | ${pdf_s} s | $((pdf_kb / 1024)) MiB (+$((beyond_kb / 1024)) MiB over the first 30 kB, $(awk -v b="$beyond_kb" -v d="$bytes" 'BEGIN { printf "%.1f", b * 1024 / d }')× the document) |"
echo "| tintaleaf --export-html | ${html_s} s | $((html_kb / 1024)) MiB |"
if command -v pandoc >/dev/null; then
  read -r pandoc_s pandoc_kb < <(measure pandoc pandoc -f markdown -t html -o "$WORK/pandoc.html" "$corpus")
  echo "| pandoc -t html ($(pandoc --version | head -n1)) | ${pandoc_s} s | $((pandoc_kb / 1024)) MiB |"
else
  echo "| pandoc | not installed | |"
fi

pdftoppm -r 80 -png -f 2 -l 3 "$WORK/corpus.pdf" "$OUT/corpus-page"
echo
echo "Pages rendered: $(ls "$OUT"/corpus-page-*.png | tr '\n' ' ')"
