#!/usr/bin/env bash
# A display formula is typeset in the preview: $$\frac{a}{b}$$ draws a
# fraction, ink about twice as tall as a line of text and narrow, with a bar
# across it, where its source would be one wide line of code.
source "$(dirname "$0")/lib.sh"
start_xvfb
doc="$E2E_WORK/formula.md"
printf 'Texto jogo\n\n$$\\frac{a}{b}$$\n' >"$doc"
start_app "$doc"
wait_for_title "formula.md — Tintaleaf"
park_pointer
sleep 0.5
window_shot "$E2E_WORK/shot.png"
keep_shot "$E2E_WORK/shot.png" formulas
convert "$E2E_WORK/shot.png" "$E2E_WORK/shot.ppm"

python3 - "$E2E_WORK/shot.ppm" <<'PY' || fail "the formula is not drawn as a fraction"
import sys
from collections import Counter

data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P6 width height maxval, separated by white space
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
at += 1
width, height = int(fields[1]), int(fields[2])
pixels = data[at:]

def grey(x, y):
    i = 3 * (y * width + x)
    return (pixels[i] + pixels[i + 1] + pixels[i + 2]) // 3

# The preview pane: the right half of the window, inside its borders.
x0, x1, y0, y1 = width // 2 + 20, width - 30, 100, height - 60
background = Counter(grey(x, y) for y in range(y0, y1, 3) for x in range(x0, x1, 3)).most_common(1)[0][0]
ink = lambda x, y: abs(grey(x, y) - background) > 40
rows = [y for y in range(y0, y1) if any(ink(x, y) for x in range(x0, x1))]
bands = []  # runs of inked rows, gaps of up to 3 rows bridged
for y in rows:
    if bands and y - bands[-1][1] <= 4:
        bands[-1][1] = y
    else:
        bands.append([y, y])
def columns(band):
    return [x for x in range(x0, x1) if any(ink(x, y) for y in range(band[0], band[1] + 1))]
# The formula is centred: its bands (numerator, bar, denominator) start far
# from the pane's left edge, the line of text just beside it.
middle = x0 + (x1 - x0) // 4
centred = [b for b in bands if columns(b)[0] > middle]
text = [b for b in bands if columns(b)[0] <= middle]
assert centred and text, f"ink bands {bands}"
f0, f1 = centred[0][0], centred[-1][1]
t0, t1 = [b for b in text if b[1] < f0][-1]
text_h, formula_h = t1 - t0 + 1, f1 - f0 + 1
cols = [x for b in centred for x in columns(b)]
cols = [min(cols), max(cols)]
formula_w = cols[-1] - cols[0] + 1
print(f"text line {text_h} px tall; formula {formula_w}x{formula_h} px")
assert 1.5 * text_h <= formula_h <= 2.8 * text_h, "not about twice a line's height"
assert formula_w <= 2 * text_h, "too wide for a fraction of one letter over another"
# The bar: a row of ink across the fraction's whole width.
bar = [y for y in range(f0, f1 + 1) if sum(ink(x, y) for x in range(cols[0], cols[-1] + 1)) >= 0.9 * formula_w]
assert bar and f0 < bar[0] and bar[-1] < f1, f"no bar between the numerator and the denominator: {bar}"
PY

close_window
expect_exit 0
echo "formulas: ok"
