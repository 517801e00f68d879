#!/usr/bin/env python3
"""Writes a Markdown document of about the requested size for the benchmarks.

The text looks like real notes and documentation: headings of every level,
paragraphs with long lines and inline styles, links, images, inline code,
bullet, numbered, nested and task lists, block quotes, fenced code in several
languages, tables, rules, math spans and passages in Portuguese. The same seed
and size always give the same bytes.

    gen_markdown.py SIZE OUTPUT [--seed N]

SIZE is a byte count with an optional K/M suffix (powers of ten: 10K is
10,000 bytes, 1M is 1,000,000). The document ends at a block boundary at or
just past SIZE, then is cut back to exactly SIZE bytes on a line boundary
where possible, so that sizes compare across runs.
"""

import argparse
import random
import sys

ENGLISH = (
    "the editor keeps every change in memory until you save and the preview follows the text as you type "
    "a document may hold notes drafts and long reference pages written over many months by several people "
    "with links to the sources images of the results and small tables that compare the measured values "
    "when the file grows large the program should still answer at once and never lose a character of work "
    "this section explains how the build works which options matter and what to check before a release"
).split()

PORTUGUESE = (
    "o editor guarda cada alteração na memória até você salvar e a pré-visualização acompanha o texto "
    "enquanto você digita um documento pode conter anotações rascunhos e páginas de referência longas "
    "escritas ao longo de muitos meses por várias pessoas com ligações às fontes imagens dos resultados "
    "e pequenas tabelas que comparam os valores medidos quando o arquivo cresce o programa deve responder "
    "na hora e nunca perder um caractere de trabalho esta seção explica como a compilação funciona quais "
    "opções importam e o que verificar antes de uma versão coração ação informação também além até já "
    "mãe irmão pão lição avô avó você está número página título código função configuração"
).split()

NAMES = ["Ana", "João", "Conceição", "Mário", "Inês", "Sebastião", "Lúcia", "Zé", "Maria", "Tomás"]
LANGS = ["python", "cpp", "javascript", "bash", "json", "rust", "go", "yaml", ""]
DOMAINS = ["exemplo.com.br", "docs.example.org", "wiki.example.net", "notas.exemplo.pt"]


class Writer:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.parts = []
        self.size = 0

    def add(self, text):
        self.parts.append(text)
        self.size += len(text.encode("utf-8"))

    # --- words and inline text --------------------------------------------

    def words(self, count, portuguese=None):
        rng = self.rng
        if portuguese is None:
            portuguese = rng.random() < 0.3
        pool = PORTUGUESE if portuguese else ENGLISH
        return [rng.choice(pool) for _ in range(count)]

    def url(self):
        rng = self.rng
        path = "/".join(rng.choice(ENGLISH) for _ in range(rng.randint(1, 3)))
        return "https://%s/%s" % (rng.choice(DOMAINS), path)

    def inline(self, count, portuguese=None):
        """A run of words with the odd emphasis, link, image, code span or math span."""
        rng = self.rng
        words = self.words(count, portuguese)
        out = []
        i = 0
        while i < len(words):
            roll = rng.random()
            span = words[i : i + rng.randint(1, 4)]
            i += len(span)
            phrase = " ".join(span)
            if roll < 0.06:
                out.append("**%s**" % phrase)
            elif roll < 0.11:
                out.append("*%s*" % phrase)
            elif roll < 0.13:
                out.append("***%s***" % phrase)
            elif roll < 0.15:
                out.append("_%s_" % phrase)
            elif roll < 0.17:
                out.append("~~%s~~" % phrase)
            elif roll < 0.21:
                out.append("`%s()`" % "_".join(span))
            elif roll < 0.25:
                out.append("[%s](%s)" % (phrase, self.url()))
            elif roll < 0.26:
                out.append("![%s](%s.png)" % (phrase, self.url()))
            elif roll < 0.27:
                out.append("<%s>" % self.url())
            elif roll < 0.28:
                out.append("$x_%d^2 + y = %d$" % (rng.randint(1, 9), rng.randint(2, 99)))
            elif roll < 0.29:
                out.append("%s &amp; %s" % (span[0], rng.choice(NAMES)))
            else:
                out.append(phrase)
        text = " ".join(out)
        return text[:1].upper() + text[1:]

    def sentence_block(self, sentences, portuguese=None):
        return " ".join(self.inline(self.rng.randint(6, 22), portuguese) + "." for _ in range(sentences))

    # --- blocks -------------------------------------------------------------

    def heading(self, level=None):
        rng = self.rng
        level = level or rng.choice([1, 2, 2, 3, 3, 3, 4, 5, 6])
        title = " ".join(self.words(rng.randint(2, 7)))
        self.add("%s %s\n\n" % ("#" * level, title[:1].upper() + title[1:]))

    def paragraph(self):
        rng = self.rng
        if rng.random() < 0.5:
            # One long line, as written by editors that do not wrap.
            self.add(self.sentence_block(rng.randint(3, 9)) + "\n\n")
        else:
            lines = [self.sentence_block(1) for _ in range(rng.randint(2, 6))]
            if rng.random() < 0.2:
                lines[0] += "  "  # hard line break
            self.add("\n".join(lines) + "\n\n")

    def bullet_list(self, depth=0):
        rng = self.rng
        marker = rng.choice(["-", "*", "+"])
        indent = "  " * depth
        for _ in range(rng.randint(2, 6)):
            self.add("%s%s %s\n" % (indent, marker, self.inline(rng.randint(3, 16))))
            if depth < 2 and rng.random() < 0.2:
                self.bullet_list(depth + 1)
        if depth == 0:
            self.add("\n")

    def numbered_list(self):
        rng = self.rng
        start = rng.choice([1, 1, 1, 3, 10])
        for n in range(start, start + rng.randint(2, 7)):
            self.add("%d. %s\n" % (n, self.inline(rng.randint(3, 14))))
            if rng.random() < 0.15:
                for _ in range(rng.randint(1, 3)):
                    self.add("   - %s\n" % self.inline(rng.randint(2, 8)))
        self.add("\n")

    def task_list(self):
        rng = self.rng
        for _ in range(rng.randint(2, 6)):
            box = "x" if rng.random() < 0.4 else " "
            self.add("- [%s] %s\n" % (box, self.inline(rng.randint(3, 10))))
        self.add("\n")

    def quote(self):
        rng = self.rng
        lines = ["> " + self.sentence_block(rng.randint(1, 3)) for _ in range(rng.randint(1, 3))]
        if rng.random() < 0.3:
            lines.append(">")
            lines.append("> > " + self.sentence_block(1))
        if rng.random() < 0.3:
            lines.append(">")
            lines += ["> - " + self.inline(rng.randint(3, 8)) for _ in range(2)]
        self.add("\n".join(lines) + "\n\n")

    def code(self):
        rng = self.rng
        lang = rng.choice(LANGS)
        fence = "```" if rng.random() < 0.85 else "~~~"
        body = []
        for i in range(rng.randint(3, 18)):
            ident = "_".join(self.words(rng.randint(1, 3), portuguese=False))
            indent = "    " * rng.randint(0, 2)
            kind = rng.random()
            if kind < 0.3:
                body.append('%s%s = compute("%s", %d)' % (indent, ident, rng.choice(NAMES), rng.randint(0, 999)))
            elif kind < 0.5:
                body.append("%sif (%s > %d) { return %s; }" % (indent, ident, i, ident))
            elif kind < 0.65:
                body.append("%s# %s" % (indent, " ".join(self.words(rng.randint(3, 9)))))
            else:
                body.append("%s%s(%s, %s);" % (indent, ident, rng.randint(0, 9), "\t".join(self.words(2))))
        self.add("%s%s\n%s\n%s\n\n" % (fence, lang, "\n".join(body), fence))

    def table(self):
        rng = self.rng
        cols = rng.randint(2, 6)
        aligns = [rng.choice(["---", ":---", "---:", ":---:"]) for _ in range(cols)]
        head = ["**%s**" % w if rng.random() < 0.2 else w for w in self.words(cols)]
        rows = ["| " + " | ".join(head) + " |", "| " + " | ".join(aligns) + " |"]
        for _ in range(rng.randint(2, 12)):
            cells = []
            for _ in range(cols):
                roll = rng.random()
                if roll < 0.3:
                    cells.append("%d,%02d" % (rng.randint(0, 9999), rng.randint(0, 99)))
                elif roll < 0.4:
                    cells.append("`%s`" % rng.choice(ENGLISH))
                else:
                    cells.append(self.inline(rng.randint(1, 5)))
            rows.append("| " + " | ".join(cells) + " |")
        self.add("\n".join(rows) + "\n\n")

    def rule(self):
        self.add(self.rng.choice(["---", "***", "___", "- - -"]) + "\n\n")

    def section(self):
        """One chapter: a heading and a mix of blocks under it."""
        rng = self.rng
        self.heading(rng.choice([1, 2, 2]))
        builders = [
            (self.paragraph, 30),
            (self.heading, 8),
            (self.bullet_list, 10),
            (self.numbered_list, 6),
            (self.task_list, 4),
            (self.quote, 5),
            (self.code, 8),
            (self.table, 4),
            (self.rule, 2),
        ]
        funcs = [f for f, _ in builders]
        weights = [w for _, w in builders]
        for _ in range(rng.randint(6, 20)):
            rng.choices(funcs, weights)[0]()


def parse_size(text):
    scale = {"k": 1000, "m": 1000 * 1000, "g": 1000 * 1000 * 1000}
    text = text.strip().lower().rstrip("b")
    if text and text[-1] in scale:
        return int(float(text[:-1]) * scale[text[-1]])
    return int(text)


def generate(size, seed):
    writer = Writer(seed)
    writer.add("# Notas de trabalho · benchmark document\n\n")
    while writer.size < size:
        writer.section()
    data = "".join(writer.parts).encode("utf-8")
    data = data[:size]
    # Cut back to the last full line so that no character is split.
    cut = data.rfind(b"\n")
    if cut > size // 2:
        data = data[: cut + 1]
    return data.decode("utf-8", errors="ignore").encode("utf-8")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("size")
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=20240501)
    args = parser.parse_args(argv)
    data = generate(parse_size(args.size), args.seed)
    with open(args.output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
