#!/usr/bin/env bash
# Exports without a window: --export-pdf and --export-html write the file
# (status 0) with no display at all; a document that cannot be read or a
# target that cannot be written is said in Portuguese on standard error
# (status 1) and leaves what was at the target as it was. The PDF is read
# back with poppler's tools: text in order with its accents, pages, live
# links, the headings as the outline, the title in the metadata. Documents
# made to hurt (5,000 columns, 100,000 listing lines, a 100-megapixel
# picture) export too.
source "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY
command -v pdftotext >/dev/null || fail "pdftotext is missing (scripts/install-deps installs poppler-utils)"
cd "$E2E_WORK"

run() {
  status=0
  timeout 120 "$E2E_BIN" "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err" || status=$?
  out=$(cat "$E2E_WORK/out")
  err=$(cat "$E2E_WORK/err")
}

cat >notas.md <<'MD'
# Relatório de ação

Primeiro parágrafo com acentuação: coração, pão, maçã. Veja [o sítio](https://example.org/página?a=1&b=2).

## Métodos

Segundo parágrafo, depois do título.

### Detalhes

| Coluna | Valor |
|--------|-------|
| ímpar  | 1     |
MD

run --export-pdf notas.md saida.pdf
[ "$status" = 0 ] || fail "--export-pdf: status $status, said: $err"
[ -z "$err$out" ] || fail "--export-pdf wrote: $out $err"
text=$(pdftotext saida.pdf -)
order=$(printf '%s\n' "$text" | grep -n -e "Relatório de ação" -e "coração, pão, maçã" -e "^Métodos" -e "Segundo parágrafo" -e "ímpar" | cut -d: -f1 | tr '\n' ' ')
[ "$(printf '%s\n' "$order" | wc -w)" = 5 ] || fail "texts missing from the PDF: $text"
[ "$order" = "$(printf '%s\n' $order | sort -n | tr '\n' ' ')" ] || fail "texts out of order ($order): $text"
pdfinfo saida.pdf | grep -q "^Pages: *1$" || fail "pages: $(pdfinfo saida.pdf)"
pdfinfo saida.pdf | grep -q "^Title: *Relatório de ação$" || fail "title: $(pdfinfo saida.pdf)"
pdfinfo saida.pdf | grep -q "^Creator: *Tintaleaf " || fail "creator: $(pdfinfo saida.pdf)"
pdfinfo -url saida.pdf | grep -q "https://example.org/página?a=1&b=2" || fail "links: $(pdfinfo -url saida.pdf)"
pdffonts saida.pdf | awk 'NR > 2 && ($(NF-4) != "yes" || $(NF-3) != "yes") { bad = 1 } END { exit bad }' ||
  fail "a face is not embedded as a subset: $(pdffonts saida.pdf)"
# The outline: the three headings, the second and third nested.
outline=$(python3 - saida.pdf <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
# Outline entries name a parent; titles are hex UTF-16 or plain strings.
entries = re.findall(rb"/Title (?:<([0-9A-F]+)>|\(([^)]*)\))\s*/Parent", data)
titles = [bytes.fromhex(h.decode()).decode("utf-16") if h else p.decode() for h, p in entries]
print("|".join(t.lstrip("\ufeff") for t in titles))
PY
)
for heading in "Relatório de ação" "Métodos" "Detalhes"; do
  [[ "|$outline|" == *"|$heading|"* ]] || fail "outline lacks “$heading”: $outline"
done

run --export-html notas.md saida.html
[ "$status" = 0 ] || fail "--export-html: status $status, said: $err"
grep -q "coração, pão, maçã" saida.html || fail "the page lacks the text"

# Letter where the locale's paper is letter.
LC_PAPER=en_US.UTF-8 run --export-pdf notas.md carta.pdf
[ "$status" = 0 ] && pdfinfo carta.pdf | grep -q "612 x 792 pts (letter)" || fail "letter: $(pdfinfo carta.pdf)"

# Failures: nothing written, the old file as it was.
printf 'antigo' >velho.pdf
run --export-pdf nada.md velho.pdf
[ "$status" = 1 ] || fail "a missing document: status $status"
[[ "$err" == "tintaleaf: não foi possível abrir “nada.md”: "* ]] || fail "a missing document said: $err"
[ "$(cat velho.pdf)" = antigo ] || fail "the old file changed"

mkdir pasta.pdf
run --export-pdf notas.md pasta.pdf
[ "$status" = 1 ] || fail "a folder as the target: status $status"
[[ "$err" == "tintaleaf: não foi possível exportar para “pasta.pdf”: "* ]] || fail "a folder said: $err"
[ -d pasta.pdf ] && [ -z "$(ls -A pasta.pdf)" ] || fail "the folder changed"

mkfifo fila.pdf
run --export-pdf notas.md fila.pdf
[ "$status" = 1 ] || fail "a FIFO as the target: status $status"
[ -p fila.pdf ] || fail "the FIFO was replaced"
run --export-html notas.md fila.pdf
[ "$status" = 1 ] && [ -p fila.pdf ] || fail "a FIFO as the HTML target: status $status"
run --export-pdf fila.pdf outra.pdf
[ "$status" = 1 ] && [ ! -e outra.pdf ] || fail "a FIFO as the document: status $status"

mkdir -p somente-leitura && printf 'antigo' >somente-leitura/velho.pdf && chmod 0555 somente-leitura
if [ "$(id -u)" != 0 ]; then
  run --export-pdf notas.md somente-leitura/velho.pdf
  [ "$status" = 1 ] || fail "a read-only folder: status $status"
  [ "$(cat somente-leitura/velho.pdf)" = antigo ] || fail "the old file in the read-only folder changed"
else
  echo "(as root, a read-only folder is not read-only: skipped)"
fi
chmod 0755 somente-leitura
if [ -w /dev/full ]; then
  run --export-pdf notas.md /dev/full
  [ "$status" = 1 ] || fail "a device as the target: status $status"
fi

run --export-pdf notas.md
[ "$status" = 2 ] && [[ "$err" == *"--export-pdf"* ]] || fail "a missing argument: status $status, said: $err"

# Hostile documents.
python3 - <<'PY'
import struct, zlib
with open("colunas.md", "w") as f:
    f.write("| " + " | ".join(f"c{i}" for i in range(5000)) + " |\n")
    f.write("|" + "---|" * 5000 + "\n")
    f.write("| " + " | ".join("ação" for _ in range(5000)) + " |\n")
with open("listagem.md", "w") as f:
    f.write("# Listagem\n\n```\n" + "".join(f"linha {i}\n" for i in range(100000)) + "```\n\nFim da listagem.\n")
# A 10,000 × 10,000 picture of one colour, compressed small.
w = h = 10000
row = b"\x00" + b"\x80\x40\x20" * w
z = zlib.compressobj(9)
data = b"".join(z.compress(row) for _ in range(h)) + z.flush()
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
with open("enorme.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))
with open("figura.md", "w") as f:
    f.write("# Figura\n\n![Uma figura enorme](enorme.png)\n\nDepois da figura.\n")
PY
run --export-pdf colunas.md colunas.pdf
[ "$status" = 0 ] || fail "5,000 columns: status $status, said: $err"
pdftotext colunas.pdf - | grep -q c0 || fail "the first column is missing"

run --export-pdf listagem.md listagem.pdf
[ "$status" = 0 ] || fail "100,000 lines: status $status, said: $err"
pages=$(pdfinfo listagem.pdf | awk '/^Pages:/ { print $2 }')
[ "$pages" -gt 1000 ] || fail "100,000 lines on $pages pages"
pdftotext -f "$pages" -l "$pages" listagem.pdf - | grep -q "linha 99999" || fail "the last line is not on the last page"
pdftotext -f 2 -l 2 listagem.pdf - | head -n1 | grep -q "^linha " || fail "page 2 does not go on with the listing"

run --export-pdf figura.md figura.pdf
[ "$status" = 0 ] || fail "a 100-megapixel picture: status $status, said: $err"
pdftotext figura.pdf - | grep -q "Depois da figura" || fail "the text after the picture is missing"
pdfimages -list figura.pdf | awk 'NR > 2' | grep -q . || fail "the picture is not in the PDF"
# A termination signal while the pages are set or written: status 1, the
# old file as it was, no temporary file left.
python3 "$E2E_DIR/../../bench/gen_markdown.py" 20M longo.md
printf 'antigo' >longo.pdf
for delay in 0.5 4; do
  status=0
  "$E2E_BIN" --export-pdf longo.md longo.pdf 2>"$E2E_WORK/err" &
  pid=$!
  sleep "$delay"
  kill -TERM "$pid"
  wait "$pid" || status=$?
  [ "$status" = 1 ] || fail "SIGTERM after $delay s: status $status, said: $(cat "$E2E_WORK/err")"
  grep -q "a exportação foi interrompida" "$E2E_WORK/err" || fail "SIGTERM after $delay s said: $(cat "$E2E_WORK/err")"
  [ "$(cat longo.pdf)" = antigo ] || fail "SIGTERM after $delay s changed the old file"
  ls -A | grep -q '\.tmp$' && fail "SIGTERM after $delay s left $(ls -A | grep '\.tmp$')"
done
echo "export command line: ok"
