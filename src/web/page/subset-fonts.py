#!/usr/bin/python3
"""Makes the page's web fonts: each face of the book's font whole, and a small part of it that the page
loads first, holding Latin, common punctuation and every character of the book's own files. The
page's style sheet gives the small part the characters it holds (its unicode-range), so the browser
fetches a whole face only when a text needs a character outside it (a pupil typing one).

Usage: subset-fonts.py BOOK_DIR FONT_DIR OUT_DIR FACE...
Prints two lines: the unicode-range of the small part, and that of the rest (every other code point).
"""
import logging
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Basic Latin, Latin-1, Latin Extended-A, general punctuation, the euro, the trade mark, the minus.
BASE = [(0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20AC, 0x20AC), (0x2122, 0x2122), (0x2212, 0x2212)]


def book_characters(book):
    chars = set()
    for path in [book / "book.yaml", *sorted((book / "clips").rglob("*.yaml"))]:
        chars.update(ord(c) for c in path.read_text(encoding="utf-8") if ord(c) >= 0x20)
    return chars


def ranges(points):
    out = []
    for p in sorted(points):
        if out and out[-1][1] == p - 1:
            out[-1][1] = p
        else:
            out.append([p, p])
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in out)


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # the Graphite tables are left out, as meant
    book, fonts, out = (pathlib.Path(a) for a in sys.argv[1:4])
    wanted = {p for a, b in BASE for p in range(a, b + 1)} | book_characters(book)
    held = None
    for face in sys.argv[4:]:
        source = fonts / f"{face}.ttf"
        (out / f"{face}.ttf").write_bytes(source.read_bytes())
        font = TTFont(source)
        covered = wanted & set(font.getBestCmap())
        held = covered if held is None else held & covered
        # The default layout features are the ones a canvas applies.
        options = subset.Options()
        options.notdef_outline = True
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=covered)
        cutter.subset(font)
        font.save(out / f"{face}-first.ttf")
    print(ranges(held))
    print(ranges(set(range(0x110000)) - held))


if __name__ == "__main__":
    main()
