#!/usr/bin/env python3
"""Writes the seed documents of fuzz_preview into the folder given: the
shapes that reach the preview's and the editor's limits (wide tables, deep
nesting, long lines, many glyphs in one place)."""
import pathlib
import sys


def table(columns, rows, cell="x"):
    head = "|" + "".join(f" c{c} |" for c in range(columns)) + "\n"
    rule = "|" + "---|" * columns + "\n"
    body = "".join("|" + f" {cell} |" * columns + "\n" for _ in range(rows))
    return head + rule + body


SEEDS = {
    "formulas.md": "Texto $e^{i\\pi} + 1 = 0$ e $\\frac{a}{b}$.\n\n$$\\sum_{i=1}^{n} \\frac{x_i^2}{\\sigma^2}$$\n\n"
    "- $$\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}$$\n\n> $\\left( x \\right)$ $\\frac{a}$\n\n"
    "| $x^2$ | $$\\int_0^1$$ |\n|---|---|\n| a | b |\n\n# $\\sqrt[3]{x}$\n",
    "every_kind.md": "# Título\n\nTexto com **negrito**, `código` e [ligação](https://a.example).\n\n"
    "## Segundo\n\n> citação\n\n- um\n- dois\n  1. três\n  - [x] feito\n\n---\n\n"
    "```rust\nfn main() {}\n```\n\n| a | b |\n|---|---|\n| **um** dois | `três` |\n\n###### Fim\n\n    recuado\n",
    "table_small.md": table(2, 2),
    "table_65_header.md": table(65, 0),
    "table_65_rows.md": table(65, 3, "[l](https://l.example)"),
    "table_130.md": table(130, 1),
    "tables_many.md": "".join(table(3, 1) + "\n" for _ in range(60)),
    "quotes_deep.md": "> " * 400 + "fundo\n",
    "lists_deep.md": "".join("  " * i + "- item\n" for i in range(120)),
    "emphasis_deep.md": "*" * 600 + "a" + "*" * 600 + "\n",
    "links_nested.md": "[" * 300 + "a" + "](u)" * 300 + "\n",
    "long_line.md": "palavra " * 2500 + "\n",
    "long_word.md": "a" * 20000 + "\n",
    "combining.md": "a" + "\u0301" * 6000 + "\n\n```\n" + "e" + "\u0301" * 6000 + "\n```\n",
    "code_long.md": "```\n" + "x" * 12000 + "\n" + "linha\n" * 800 + "```\n",
    "scripts.md": "日本語のテキスト 中文 한국어 😀🎉 ∑∫√ ★☆ עברית العربية\n\n| 日本 | 😀 |\n|---|---|\n| 中 | ∑ |\n",
    "headings.md": "".join("#" * (i % 6 + 1) + f" título {i}\n\n" for i in range(60)),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: preview_seeds.py FOLDER")
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, text in SEEDS.items():
        (folder / name).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
