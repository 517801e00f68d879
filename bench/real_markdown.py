#!/usr/bin/env python3
"""Writes a document of real Markdown for the benchmarks: the Markdown files
the installed packages ship under /usr/share/doc (READMEs, change logs,
manuals: *.md, *.markdown, also gzipped), in the order of their paths, each
followed by a blank line, repeated until the document reaches SIZE bytes, and
cut back to exactly SIZE on a line boundary where possible.

Unlike gen_markdown.py's text, these are documents people wrote: long tables,
deep lists, HTML blocks, reference links, code of every kind, all mixed.

    real_markdown.py SIZE OUTPUT [--source DIR]

SIZE is a byte count with an optional K/M suffix (powers of ten). Files that
are not valid UTF-8 are left out. Exits with status 1 when no Markdown file
was found.
"""

import argparse
import gzip
import os
import sys

SUFFIXES = (".md", ".markdown", ".md.gz", ".markdown.gz")
# A single file larger than this would make the corpus one document repeated.
MAX_FILE = 2_000_000


def parse_size(text):
    scale = {"K": 10**3, "M": 10**6, "G": 10**9}
    text = text.strip().upper().rstrip("B")
    if text and text[-1] in scale:
        return int(float(text[:-1]) * scale[text[-1]])
    return int(text)


def read_markdown(path):
    try:
        if path.endswith(".gz"):
            with gzip.open(path, "rb") as f:
                data = f.read(MAX_FILE + 1)
        else:
            with open(path, "rb") as f:
                data = f.read(MAX_FILE + 1)
    except (OSError, EOFError, gzip.BadGzipFile):
        return None
    if not data or len(data) > MAX_FILE:
        return None
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return None
    return data.replace(b"\r\n", b"\n")


def corpus(source):
    paths = []
    for root, dirs, files in os.walk(source, followlinks=False):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith(SUFFIXES):
                full = os.path.join(root, name)
                if os.path.isfile(full) and not os.path.islink(full):
                    paths.append(full)
    parts = []
    for path in paths:
        data = read_markdown(path)
        if data:
            parts.append(data.rstrip(b"\n") + b"\n\n")
    return b"".join(parts)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("size")
    parser.add_argument("output")
    parser.add_argument("--source", default="/usr/share/doc")
    args = parser.parse_args(argv)
    size = parse_size(args.size)
    base = corpus(args.source)
    if not base:
        print("real_markdown.py: no Markdown files under %s" % args.source, file=sys.stderr)
        return 1
    repeats = size // len(base) + 1
    text = base * repeats
    cut = text[:size]
    # Back to the last line break, unless that would lose more than a line's worth.
    nl = cut.rfind(b"\n")
    if nl >= 0 and size - nl < 4096:
        cut = cut[: nl + 1]
    with open(args.output, "wb") as f:
        f.write(cut)
    print("real_markdown.py: %d bytes from %d bytes of Markdown files (%d times)"
          % (len(cut), len(base), repeats), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
