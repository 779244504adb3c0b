#!/usr/bin/env python3
"""Writes the home-screen icon as one SVG: the splash's cotton candy on the page's pink, in the
middle four fifths (the part every launcher's mask keeps). Usage: make_icon.py logo.svg out.svg"""
import re
import sys

logo = open(sys.argv[1], encoding="utf-8").read()
head = re.search(r"<svg\b[^>]*>", logo)
view = re.search(r'viewBox="([-\d.\s]+)"', head.group(0))
if not head or not view:
    sys.exit("make_icon: %s has no <svg> with a view box" % sys.argv[1])
x, y, w, h = (float(v) for v in view.group(1).split())
inner = logo[head.end():logo.rindex("</svg>")]
size = 1000.0
scale = size * 0.8 / max(w, h)
dx = (size - w * scale) / 2 - x * scale
dy = (size - h * scale) / 2 - y * scale
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" '
              'viewBox="0 0 1000 1000">\n')
    out.write('<rect width="1000" height="1000" fill="#ffd6e8"/>\n')
    out.write('<g transform="translate(%.3f %.3f) scale(%.5f)">%s</g>\n</svg>\n'
              % (dx, dy, scale, inner))
