"""The text a recovery journal keeps: its base, and the edits appended to it
("edit AT REMOVED COUNT TIME", the bytes, a checksum line). The end-to-end
tests read journals with it; checksums are the editor's own business."""
import sys


def journal_text(path):
    data = open(path, 'rb').read()
    at = data.index(b'\ntext ') + 6
    end = data.index(b'\n', at)
    size = int(data[at:end])
    text = data[end + 1:end + 1 + size]
    at = data.index(b'\n', end + 1 + size + 1) + 1
    while data.startswith(b'edit ', at):
        line_end = data.index(b'\n', at)
        where, removed, count, _ = (int(n) for n in data[at + 5:line_end].split(b' '))
        text = text[:where] + data[line_end + 1:line_end + 1 + count] + text[where + removed:]
        at = data.index(b'\n', line_end + 1 + count + 1) + 1
    return text


if __name__ == '__main__':
    sys.stdout.buffer.write(journal_text(sys.argv[1]))
