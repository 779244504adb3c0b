#!/usr/bin/env python3
"""Draws the candy shelf's SVG art into assets/art/shelf: the home screen's shelf button, the
wooden bookcase and its planks, the frames the pictures stand in, and the empty jar with its
arrow for a shelf that holds nothing yet.

    python3 tools/art/draw_shelf_art.py
    tools/art/render_all.sh build-art     # rasterize everything as the game does

Sizes are canvas units of the 1080 x 1920 portrait canvas (see assets/art/README.md).
"""

import os

from svgkit import OUTLINE, Doc, circle, ellipse, f, output_root, path, poly, rect, sparkle
from svgkit import (PINK, PINK_LIGHT, PINK_PALE, PINK_DEEP, BLUE, BLUE_LIGHT, LILAC, LILAC_LIGHT,
                    MINT, MINT_LIGHT, MINT_DEEP, YELLOW, YELLOW_LIGHT, WHITE)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Honey-coloured wood: light face, darker edge, the grain a shade deeper.
WOOD = "#e9a96b"
WOOD_LIGHT = "#f8d3a4"
WOOD_DARK = "#b9743f"
WOOD_BACK = "#f6dcc0"
GLASS = "#eaf7ff"


def plank_into(d, x, y, w, h):
    """A wooden board with a light top edge and a darker lip below."""
    d.add(rect(x, y + h * 0.35, w, h * 0.65, rx=h * 0.22, fill=WOOD_DARK, stroke=OUTLINE,
               sw=8))
    top = d.lin(0, y, 0, y + h * 0.6, [(0, WOOD_LIGHT), (1, WOOD)])
    d.add(rect(x, y, w, h * 0.6, rx=h * 0.22, fill=top, stroke=OUTLINE, sw=8))
    d.add(rect(x + 16, y + 7, w - 32, h * 0.12, rx=h * 0.06, fill=WHITE, op=0.45))


def candy_into(d, cx, cy, s):
    """A small cotton candy on a stick, s = the fluff's radius."""
    d.add(rect(cx - s * 0.1, cy + s * 0.5, s * 0.2, s * 1.3, rx=s * 0.1, fill=WHITE,
               stroke=OUTLINE, sw=s * 0.12))
    for (x, y, r, c) in [(-0.5, 0.1, 0.55, PINK_LIGHT), (0.5, 0.1, 0.55, BLUE_LIGHT),
                         (0, -0.25, 0.7, PINK), (0, 0.3, 0.5, LILAC_LIGHT)]:
        d.add(circle(cx + x * s, cy + y * s, r * s, fill=c, stroke=OUTLINE, sw=s * 0.12))
    for (x, y, r, c) in [(-0.5, 0.1, 0.55, PINK_LIGHT), (0.5, 0.1, 0.55, BLUE_LIGHT),
                         (0, -0.25, 0.7, PINK), (0, 0.3, 0.5, LILAC_LIGHT)]:
        d.add(circle(cx + x * s, cy + y * s, r * s - s * 0.06, fill=c))
    d.add(ellipse(cx - s * 0.25, cy - s * 0.5, s * 0.2, s * 0.12, fill=WHITE, op=0.7))


def shelf_button(prefix="sb"):
    """The home screen's way to the shelf: a round mint button with a little shelf on it, two
    framed candies standing on the board."""
    d = Doc(170, 170, prefix)
    d.add(circle(85, 88, 76, fill=MINT_DEEP, stroke=OUTLINE, sw=10))
    body = d.rad(66, 56, 95, [(0, MINT_LIGHT), (0.6, MINT), (1, MINT_DEEP)])
    d.add(circle(85, 83, 71, fill=body))
    d.add(path("M32 66 A60 60 0 0 1 130 48 Q85 44 32 66 Z", fill=WHITE, op=0.45))
    for (x, c) in [(44, PINK_PALE), (90, LILAC_LIGHT)]:
        d.add(rect(x, 62, 38, 50, rx=6, fill=YELLOW, stroke=OUTLINE, sw=6))
        d.add(rect(x + 6, 68, 26, 38, rx=4, fill=c))
        candy_into(d, x + 19, 82, 8)
    plank_into(d, 30, 110, 110, 22)
    return d


def bookcase(prefix="bc"):
    """The shelf itself: a tall wooden case with a rounded crown; the planks and the pictures
    scroll inside it."""
    w, h = 800, 1560
    d = Doc(w, h, prefix)
    d.add(rect(10, 60, w - 20, h - 70, rx=60, fill=WOOD_DARK, stroke=OUTLINE, sw=12))
    side = d.lin(10, 0, w - 10, 0, [(0, WOOD), (0.5, WOOD_LIGHT), (1, WOOD)])
    d.add(rect(22, 68, w - 44, h - 96, rx=52, fill=side))
    back = d.lin(0, 150, 0, h - 70, [(0, "#fbe9d6"), (1, WOOD_BACK)])
    d.add(rect(56, 150, w - 112, h - 220, rx=30, fill=back, stroke=OUTLINE, sw=8))
    # soft stripes of wallpaper on the back
    for i in range(7):
        x = 80 + i * 100
        d.add(rect(x, 160, 36, h - 240, rx=18, fill=WHITE, op=0.25))
    # the crown: a scalloped pink canopy over the case
    d.add(rect(0, 20, w, 110, rx=50, fill=PINK, stroke=OUTLINE, sw=12))
    d.add(rect(24, 34, w - 48, 22, rx=11, fill=WHITE, op=0.5))
    for i in range(8):
        cx = 50 + i * 100
        d.add(circle(cx, 130, 42, fill=PINK_LIGHT if i % 2 else WHITE, stroke=OUTLINE, sw=8))
    d.add(rect(6, 86, w - 12, 44, fill=PINK))
    for (x, y, r) in [(70, 44, 22), (w - 70, 44, 22)]:
        d.add(sparkle(x, y, r, fill=YELLOW_LIGHT, stroke=OUTLINE, sw=4))
    # the feet
    for x in (90, w - 90):
        d.add(rect(x - 50, h - 40, 100, 36, rx=14, fill=WOOD_DARK, stroke=OUTLINE, sw=8))
    return d


def plank(prefix="pk"):
    d = Doc(700, 64, prefix)
    plank_into(d, 6, 4, 688, 56)
    return d


def frame(prefix="fr"):
    """A picture frame with a white mat; the thumbnail lies inside, 20 units in."""
    d = Doc(200, 264, prefix)
    d.add(rect(4, 8, 192, 252, rx=18, fill=YELLOW, stroke=OUTLINE, sw=8))
    d.add(rect(12, 12, 176, 12, rx=6, fill=YELLOW_LIGHT, op=0.9))
    d.add(rect(18, 22, 164, 224, rx=8, fill=WHITE, stroke=OUTLINE, sw=5))
    return d


def big_frame(prefix="bf"):
    """The frame of a picture shown large: a pink frame with a gold rim and corner sparkles;
    the picture lies inside, 40 units in."""
    d = Doc(760, 1000, prefix)
    d.add(rect(6, 10, 748, 984, rx=44, fill=PINK_DEEP, stroke=OUTLINE, sw=12))
    body = d.lin(0, 10, 0, 990, [(0, PINK_LIGHT), (0.5, PINK), (1, PINK_DEEP)])
    d.add(rect(16, 16, 728, 968, rx=36, fill=body))
    d.add(rect(30, 28, 700, 24, rx=12, fill=WHITE, op=0.5))
    d.add(rect(34, 34, 692, 932, rx=14, fill=YELLOW, stroke=OUTLINE, sw=6))
    for (x, y) in [(40, 40), (720, 40), (40, 960), (720, 960)]:
        d.add(sparkle(x, y, 30, fill=YELLOW_LIGHT, stroke=OUTLINE, sw=4))
    return d


def empty_jar(prefix="ej"):
    """An empty sweet jar: glass, a pink lid, a few crumbs of sugar at the bottom."""
    d = Doc(360, 440, prefix)
    d.add(rect(40, 90, 280, 330, rx=70, fill=GLASS, stroke=OUTLINE, sw=12))
    glass = d.lin(40, 0, 320, 0, [(0, WHITE, 0.0), (0.15, WHITE, 0.7), (0.32, WHITE, 0.0),
                                  (1, WHITE, 0.0)])
    d.add(rect(40, 90, 280, 330, rx=70, fill=glass))
    for (x, y, r, c) in [(120, 392, 9, PINK_LIGHT), (158, 398, 7, BLUE_LIGHT),
                         (204, 394, 8, YELLOW_LIGHT), (240, 398, 6, LILAC_LIGHT)]:
        d.add(circle(x, y, r, fill=c, stroke=OUTLINE, sw=3))
    d.add(rect(22, 40, 316, 66, rx=24, fill=PINK, stroke=OUTLINE, sw=12))
    d.add(rect(40, 50, 280, 16, rx=8, fill=WHITE, op=0.5))
    d.add(rect(130, 12, 100, 40, rx=16, fill=PINK_DEEP, stroke=OUTLINE, sw=10))
    d.add(sparkle(286, 180, 22, fill=WHITE, op=0.9))
    return d


def arrow(prefix="ar"):
    """A chunky arrow pointing down, to the Play button below it."""
    d = Doc(160, 200, prefix)
    pts = [(52, 10), (108, 10), (108, 100), (148, 100), (80, 188), (12, 100), (52, 100)]
    d.add(path(poly(pts), fill=OUTLINE, stroke=OUTLINE, sw=22))
    d.add(path(poly(pts), fill=YELLOW, stroke=YELLOW, sw=4))
    d.add(path(poly([(60, 20), (72, 20), (72, 96), (60, 96)]), fill=WHITE, op=0.55))
    return d


# --------------------------------------------------------------------------------------------

PICTURES = {
    "shelf_button.svg": (shelf_button, "Home shelf button, 170 x 170"),
    "bookcase.svg": (bookcase, "The shelf's wooden case, 800 x 1560"),
    "plank.svg": (plank, "One board of the shelf, 700 x 64"),
    "frame.svg": (frame, "A thumbnail's frame, 200 x 264; the picture 20 in"),
    "big_frame.svg": (big_frame, "The frame of a picture shown large, 760 x 1000; 40 in"),
    "empty_jar.svg": (empty_jar, "The empty jar of an empty shelf, 360 x 440"),
    "arrow.svg": (arrow, "Arrow down to Play on an empty shelf, 160 x 200"),
}


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    art = os.path.join(output_root(ROOT), "assets", "art", "shelf")
    for rel, (make, note) in PICTURES.items():
        write(os.path.join(art, rel), make().svg(note))


if __name__ == "__main__":
    main()
