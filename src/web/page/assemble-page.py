#!/usr/bin/env python3
"""Writes the page's index.html from its template: the fonts' character ranges, the recorded first
frame (none when the build kept none) and the page's script, inlined so that the first frame needs
no further request.
Usage: assemble-page.py TEMPLATE PAGE_SCRIPT FIRST_FRAME_JSON FIRST_RANGE REST_RANGE OUT"""
import pathlib
import sys


def inline(text, where):
    # An inlined script or JSON ends at the first "</script" in it.
    if '</script' in text.lower():
        sys.exit(f'assemble-page.py: {where} holds "</script" and cannot be inlined')
    return text


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__.splitlines()[-1])
    template, script, first_frame, first_range, rest_range, out = sys.argv[1:]
    frame = pathlib.Path(first_frame)
    page = pathlib.Path(template).read_text(encoding='utf-8')
    for key, value in (('@FIRST_RANGE@', first_range), ('@REST_RANGE@', rest_range),
                       ('@FIRST_FRAME@', inline(frame.read_text(encoding='utf-8') if frame.exists() else 'null', first_frame)),
                       ('@PAGE_SCRIPT@', inline(pathlib.Path(script).read_text(encoding='utf-8'), script))):
        if key not in page:
            sys.exit(f'assemble-page.py: {template} has no {key}')
        page = page.replace(key, value)
    pathlib.Path(out).write_text(page, encoding='utf-8')


main()
