#!/usr/bin/env python3
"""Draws the decorating art into assets/art/decorating and its mock-ups into
tools/art/mockups.

The SVG files it writes are the art itself and are committed; this script is the drawing board:

    python3 tools/art/draw_decorating_art.py
    tools/art/render_all.sh build-art

Pieces (pearls, fruits and cakes, hearts and flowers, toys) are 200 x 200 and drawn about their
middle with a round silhouette, so they look the same at any angle and fill the transform
frame evenly; the game shows them at 130 to 210 canvas units. Sizes are canvas units of the
1080 x 1920 portrait canvas (see assets/art/README.md).
"""

import math
import os
import random

from svgkit import (OUTLINE, Doc, circle, ellipse, f, heart_d, output_root, path, poly,
                    puffs_outlined, rect, sparkle)
from draw_shell_art import arrow_d, cotton_candy, round_button

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

WHITE = "#ffffff"
OW = 8  # outline of a 200-unit piece: 5 to 8 pixels at the sizes the game shows

# name: (base, light, dark)
COLORS = {
    "pink": ("#ff7eb9", "#ffd6ea", "#e0508f"),
    "red": ("#ff5d73", "#ffc4cc", "#d93650"),
    "coral": ("#ff8a6b", "#ffd2c4", "#e2603f"),
    "orange": ("#ffa53d", "#ffe0b0", "#ea7f1c"),
    "yellow": ("#ffd45e", "#fff5c4", "#f2a93a"),
    "mint": ("#7fe0bd", "#dcfff1", "#45bf94"),
    "green": ("#8fd46a", "#e2f8c8", "#5aa83e"),
    "blue": ("#72c2ff", "#dcf1ff", "#3f93d6"),
    "lilac": ("#c09cf5", "#efe4ff", "#946ad9"),
    "white": ("#f4f0ff", "#ffffff", "#cfc3ea"),
    "brown": ("#b57a4f", "#e8c09a", "#8a5433"),
    "choco": ("#8a5a3c", "#c8946a", "#5f3a24"),
    "gold": ("#ffc94a", "#fff3b8", "#e09a20"),
}


def rot(x, y, cx, cy, a):
    """(x, y) turned by a radians about (cx, cy)."""
    c, s = math.cos(a), math.sin(a)
    return (cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)


def tr(a, x, y):
    return f'transform="rotate({f(a)} {f(x)} {f(y)})"'


def shine(d, cx, cy, r, op=0.85, angle=-35):
    """The crisp highlight every glossy shape wears at its upper left."""
    d.add(ellipse(cx - r * 0.38, cy - r * 0.42, r * 0.3, r * 0.16, fill=WHITE, op=op,
                  extra=tr(angle, cx - r * 0.38, cy - r * 0.42)))
    d.add(circle(cx - r * 0.02, cy - r * 0.62, r * 0.07, fill=WHITE, op=op))


def sphere(d, cx, cy, r, col, ow=OW, gloss=True):
    base, light, dark = COLORS[col] if isinstance(col, str) else col
    body = d.rad(cx - r * 0.3, cy - r * 0.38, r * 1.45, [(0, light), (0.5, base), (1, dark)])
    d.add(circle(cx, cy, r, fill=body, stroke=OUTLINE, sw=ow))
    # a soft light bounced from below
    d.add(path(f"M{f(cx - r * 0.62)} {f(cy + r * 0.45)} A{f(r * 0.78)} {f(r * 0.78)} 0 0 0 "
               f"{f(cx + r * 0.62)} {f(cy + r * 0.45)}", stroke=WHITE, sw=r * 0.09, op=0.35))
    if gloss:
        shine(d, cx, cy, r)


def grad_fill(d, x, y, r, col):
    base, light, dark = COLORS[col] if isinstance(col, str) else col
    return d.rad(x - r * 0.3, y - r * 0.4, r * 1.5, [(0, light), (0.55, base), (1, dark)])


def blush(d, x, y, r=9):
    d.add(ellipse(x, y, r, r * 0.6, fill="#ff6fae", op=0.5))


def eyes(d, cx, cy, gap, r=7):
    for s in (-1, 1):
        d.add(ellipse(cx + s * gap, cy, r, r * 1.25, fill=OUTLINE))
        d.add(circle(cx + s * gap - r * 0.3, cy - r * 0.45, r * 0.42, fill=WHITE))


def smile(d, cx, cy, w, sw=4.5):
    d.add(path(f"M{f(cx - w)} {f(cy)} Q{f(cx)} {f(cy + w * 0.9)} {f(cx + w)} {f(cy)}",
               stroke=OUTLINE, sw=sw))


def piece(prefix):
    return Doc(200, 200, prefix)


# --------------------------------------------------------------------------------------------
# Group 1: pearls

def pearl(col, sparkle_at=True):
    def make(prefix):
        d = piece(prefix)
        sphere(d, 100, 100, 80, col)
        if sparkle_at:
            d.add(sparkle(150, 52, 18, WHITE, OUTLINE, 4))
        return d
    return make


def pearl_pearly(prefix):
    """A white pearl with a rainbow sheen."""
    d = piece(prefix)
    body = d.rad(76, 70, 120, [(0, WHITE), (0.45, "#f6efff"), (0.75, "#e3d8fb"), (1, "#c6b6ec")])
    d.add(circle(100, 100, 80, fill=body, stroke=OUTLINE, sw=OW))
    sheen = d.lin(40, 160, 160, 40, [(0, "#ffd6ea", 0), (0.35, "#ffd6ea", 0.55),
                                      (0.55, "#d6efff", 0.55), (0.75, "#dcfff1", 0.5),
                                      (1, "#dcfff1", 0)])
    d.add(circle(100, 100, 76, fill=sheen))
    shine(d, 100, 100, 80, 0.95)
    d.add(sparkle(152, 50, 18, "#fff5c4", OUTLINE, 4))
    return d


def pearl_trio(prefix):
    d = piece(prefix)
    sphere(d, 66, 126, 46, "pink")
    sphere(d, 136, 124, 46, "blue")
    sphere(d, 100, 64, 46, "yellow")
    return d


def pearl_cluster(prefix):
    """Six little pearls round a seventh, like a flower of sugar beads."""
    d = piece(prefix)
    cols = ["pink", "lilac", "blue", "mint", "yellow", "coral"]
    for i, c in enumerate(cols):
        a = i * math.pi / 3 - math.pi / 2
        sphere(d, 100 + 56 * math.cos(a), 100 + 56 * math.sin(a), 30, c, ow=6)
    sphere(d, 100, 100, 32, "white", ow=6)
    return d


def pearl_rainbow(prefix):
    d = piece(prefix)
    bands = d.bands(20, 20, 180, 180, 45, 27,
                    ["#ff8fb6", "#ffb36b", "#ffe07a", "#8fe3a8", "#8fd0ff", "#c9a7f5"])
    d.add(circle(100, 100, 80, fill=bands, stroke=OUTLINE, sw=OW))
    shade = d.rad(78, 70, 130, [(0, WHITE, 0.45), (0.5, WHITE, 0), (1, "#6b2f63", 0.25)])
    d.add(circle(100, 100, 80, fill=shade))
    shine(d, 100, 100, 80)
    return d


def pearl_choco(prefix):
    """A chocolate ball with rainbow sprinkles."""
    d = piece(prefix)
    sphere(d, 100, 100, 80, "choco")
    rnd = random.Random(7)
    cols = ["#ff7eb9", "#ffd45e", "#72c2ff", "#7fe0bd", WHITE, "#c09cf5"]
    for i in range(16):
        a = rnd.uniform(0, 2 * math.pi)
        rr = 62 * math.sqrt(rnd.uniform(0.05, 1))
        x, y = 100 + rr * math.cos(a), 100 + rr * math.sin(a)
        if x < 92 and y < 88:
            continue  # keep the shine clear
        ang = rnd.uniform(0, 180)
        d.add(rect(x - 10, y - 3.5, 20, 7, rx=3.5, fill=cols[i % len(cols)], extra=tr(ang, x, y)))
    shine(d, 100, 100, 80, 0.7)
    return d


def pearl_ring(prefix):
    """A ring of small pearls, a sugar necklace."""
    d = piece(prefix)
    cols = ["pink", "white", "blue", "white", "yellow", "white", "mint", "white", "lilac",
            "white"]
    n = len(cols)
    for i, c in enumerate(cols):
        a = i * 2 * math.pi / n - math.pi / 2
        sphere(d, 100 + 66 * math.cos(a), 100 + 66 * math.sin(a), 22, c, ow=5)
    d.add(sparkle(100, 100, 22, "#fff5c4", OUTLINE, 4))
    return d


def pearl_swirl(prefix):
    """A gumball with a white swirl."""
    d = piece(prefix)
    sphere(d, 100, 100, 80, "lilac", gloss=False)
    pts = []
    for i in range(60):
        t = i / 59
        a = t * 3.2 * math.pi
        rr = 8 + 60 * t
        pts.append((100 + rr * math.cos(a), 100 + rr * math.sin(a)))
    d.add(path(poly(pts, close=False), stroke=WHITE, sw=12, op=0.9))
    shine(d, 100, 100, 80)
    return d


PEARLS = [
    ("pearl_pink", pearl("pink")), ("pearl_blue", pearl("blue")), ("pearl_mint", pearl("mint")),
    ("pearl_gold", pearl("gold")), ("pearl_lilac", pearl("lilac")), ("pearl_white", pearl_pearly),
    ("pearl_trio", pearl_trio), ("pearl_cluster", pearl_cluster),
    ("pearl_rainbow", pearl_rainbow), ("pearl_choco", pearl_choco), ("pearl_ring", pearl_ring),
    ("pearl_swirl", pearl_swirl),
]


# --------------------------------------------------------------------------------------------
# Group 2: fruits and cakes

def leaf(d, x, y, length, angle, col="green", ow=5, wide=0.38):
    """A pointed leaf from (x, y) along angle degrees."""
    a = math.radians(angle)
    ex, ey = x + length * math.cos(a), y + length * math.sin(a)
    nx, ny = -math.sin(a) * length * wide, math.cos(a) * length * wide
    mx, my = (x + ex) / 2, (y + ey) / 2
    dd = (f"M{f(x)} {f(y)} Q{f(mx + nx)} {f(my + ny)} {f(ex)} {f(ey)} "
          f"Q{f(mx - nx)} {f(my - ny)} {f(x)} {f(y)} Z")
    base, light, dark = COLORS[col]
    d.add(path(dd, fill=base, stroke=OUTLINE, sw=ow))
    d.add(path(f"M{f(x)} {f(y)} Q{f(mx + nx * 0.2)} {f(my + ny * 0.2)} {f(ex)} {f(ey)}",
               stroke=dark, sw=3, op=0.7))


def strawberry(prefix):
    d = piece(prefix)
    body = ("M100 182 C52 166 24 116 34 84 C42 58 72 54 100 62 C128 54 158 58 166 84 "
            "C176 116 148 166 100 182 Z")
    d.add(path(body, fill=grad_fill(d, 90, 100, 90, "red"), stroke=OUTLINE, sw=OW))
    for (x, y) in [(66, 92), (100, 90), (134, 92), (52, 118), (84, 114), (116, 114), (148, 118),
                   (70, 140), (100, 138), (130, 140), (86, 162), (114, 162)]:
        d.add(ellipse(x, y, 4, 6, fill="#fff1b8"))
    for i in range(5):
        leaf(d, 100, 62, 40, -90 + (i - 2) * 38, "green")
    d.add(rect(95, 20, 10, 34, rx=5, fill="#5aa83e", stroke=OUTLINE, sw=5))
    d.add(ellipse(62, 86, 12, 20, fill=WHITE, op=0.6, extra=tr(30, 62, 86)))
    return d


def cherries(prefix):
    d = piece(prefix)
    d.add(path("M64 124 Q76 62 112 28", stroke=OUTLINE, sw=12))
    d.add(path("M140 116 Q124 60 112 28", stroke=OUTLINE, sw=12))
    d.add(path("M64 124 Q76 62 112 28", stroke="#5aa83e", sw=5))
    d.add(path("M140 116 Q124 60 112 28", stroke="#5aa83e", sw=5))
    leaf(d, 112, 30, 50, -20, "green")
    sphere(d, 62, 138, 44, "red")
    sphere(d, 140, 130, 44, "red")
    return d


def citrus_slice(col_rind, col_flesh, col_light):
    def make(prefix):
        d = piece(prefix)
        d.add(circle(100, 100, 84, fill=col_rind, stroke=OUTLINE, sw=OW))
        d.add(circle(100, 100, 72, fill="#fff8e8"))
        for i in range(8):
            a0 = i * math.pi / 4 + 0.07
            a1 = (i + 1) * math.pi / 4 - 0.07
            r0, r1 = 12, 64
            dd = (f"M{f(100 + r0 * math.cos(a0))} {f(100 + r0 * math.sin(a0))} "
                  f"L{f(100 + r1 * math.cos(a0))} {f(100 + r1 * math.sin(a0))} "
                  f"A{r1} {r1} 0 0 1 {f(100 + r1 * math.cos(a1))} {f(100 + r1 * math.sin(a1))} "
                  f"L{f(100 + r0 * math.cos(a1))} {f(100 + r0 * math.sin(a1))} Z")
            g = d.rad(100, 100, 70, [(0, col_light), (1, col_flesh)])
            d.add(path(dd, fill=g, stroke=col_flesh, sw=3))
        d.add(ellipse(70, 60, 16, 8, fill=WHITE, op=0.7, extra=tr(-40, 70, 60)))
        return d
    return make


def kiwi(prefix):
    d = piece(prefix)
    d.add(circle(100, 100, 84, fill="#a4794c", stroke=OUTLINE, sw=OW))
    flesh = d.rad(100, 100, 76, [(0, "#f4ffd0"), (0.35, "#c6ec6a"), (1, "#7cc242")])
    d.add(circle(100, 100, 74, fill=flesh))
    for i in range(14):
        a = i * 2 * math.pi / 14
        for rr in (34, 48):
            x, y = 100 + rr * math.cos(a + rr * 0.01), 100 + rr * math.sin(a + rr * 0.01)
            d.add(ellipse(x, y, 3.2, 6, fill="#3b2a1e", extra=tr(math.degrees(a) + 90, x, y)))
    d.add(ellipse(100, 100, 22, 16, fill="#fbffe6"))
    d.add(ellipse(68, 62, 14, 7, fill=WHITE, op=0.55, extra=tr(-40, 68, 62)))
    return d


def watermelon(prefix):
    """A wedge of watermelon, rind on top, point down."""
    d = piece(prefix)
    d.add(path("M16 62 Q100 8 184 62 L100 188 Z", fill="#5aa83e", stroke=OUTLINE, sw=OW))
    d.add(path("M28 66 Q100 22 172 66 L100 176 Z", fill="#e9fbd2"))
    flesh = d.rad(100, 60, 130, [(0, "#ff9aab"), (0.7, "#ff6f86"), (1, "#ff5d73")])
    d.add(path("M36 72 Q100 34 164 72 L100 168 Z", fill=flesh))
    for (x, y) in [(74, 74), (100, 64), (126, 74), (86, 100), (114, 100), (100, 126)]:
        d.add(ellipse(x, y, 4.5, 7.5, fill="#3b2a1e"))
        d.add(circle(x - 1.5, y - 3, 1.6, fill=WHITE, op=0.7))
    d.add(path("M46 68 Q100 38 150 64", stroke=WHITE, sw=6, op=0.5))
    return d


def cupcake(prefix):
    d = piece(prefix)
    wrap = poly([(44, 108), (156, 108), (140, 184), (60, 184)])
    stripes = d.bands(44, 108, 156, 184, 0, 14, ["#72c2ff", "#dcf1ff"])
    d.add(path(wrap, fill=stripes, stroke=OUTLINE, sw=OW))
    puffs = [(58, 104, 26), (142, 104, 26), (80, 84, 32), (120, 84, 32), (100, 64, 34),
             (100, 100, 30)]
    puffs_outlined(d, puffs, d.lin(0, 30, 0, 130, [(0, "#ffd6ea"), (1, "#ff9ccb")]), OUTLINE,
                   OW)
    for (x, y, a, c) in [(72, 92, 30, "#ffd45e"), (104, 80, -20, "#72c2ff"),
                         (132, 96, 60, "#7fe0bd"), (88, 64, 80, WHITE), (120, 60, 10, "#c09cf5")]:
        d.add(rect(x - 8, y - 3, 16, 6, rx=3, fill=c, extra=tr(a, x, y)))
    sphere(d, 100, 30, 18, "red", ow=5)
    d.add(path("M100 14 Q106 4 116 2", stroke=OUTLINE, sw=4))
    return d


def donut(prefix):
    d = piece(prefix)
    ring = ("M100 16 A84 84 0 1 1 99.9 16 Z M100 72 A28 28 0 1 0 100.1 72 Z")
    d.add(path(ring, fill="#f0b46a", stroke=OUTLINE, sw=OW, extra='fill-rule="evenodd"'))
    pts_o, pts_i = [], []
    for i in range(48):
        a = i * 2 * math.pi / 48
        ro = 72 + 6 * math.sin(a * 7)
        pts_o.append((100 + ro * math.cos(a), 100 + ro * math.sin(a)))
    for i in range(24):
        a = -i * 2 * math.pi / 24
        pts_i.append((100 + 36 * math.cos(a), 100 + 36 * math.sin(a)))
    icing = poly(pts_o) + " " + poly(pts_i)
    d.add(path(icing, fill=grad_fill(d, 90, 80, 90, "pink"), stroke=OUTLINE, sw=4,
               extra='fill-rule="evenodd"'))
    rnd = random.Random(3)
    cols = ["#ffd45e", "#72c2ff", "#7fe0bd", WHITE, "#c09cf5"]
    for i in range(18):
        a = i * 2 * math.pi / 18 + rnd.uniform(-0.1, 0.1)
        rr = rnd.uniform(46, 62)
        x, y = 100 + rr * math.cos(a), 100 + rr * math.sin(a)
        d.add(rect(x - 7, y - 2.5, 14, 5, rx=2.5, fill=cols[i % 5],
                   extra=tr(rnd.uniform(0, 180), x, y)))
    d.add(path("M44 70 A62 62 0 0 1 84 40", stroke=WHITE, sw=8, op=0.6))
    return d


def macaron(prefix):
    d = piece(prefix)
    lil = COLORS["lilac"]
    for (y, top) in [(128, False), (80, True)]:
        # the ruffled foot where the shell meets the cream
        fy = y + (22 if top else -24)
        foot = "M24 " + f(fy) + "".join(
            f" Q{f(30 + i * 12)} {f(fy + (7 if top else -7))} {f(36 + i * 12)} {f(fy)}"
            for i in range(12)) + f" L176 {f(fy)}"
        shell = d.rad(80, y - 24, 120, [(0, lil[1]), (0.5, lil[0]), (1, lil[2])])
        d.add(ellipse(100, y, 80, 40, fill=shell, stroke=OUTLINE, sw=OW))
        d.add(path(foot, stroke=lil[2], sw=5, op=0.8))
    d.add(rect(26, 94, 148, 20, rx=10, fill="#fff3fa", stroke=OUTLINE, sw=6))
    d.add(ellipse(100, 80, 80, 40, fill=d.rad(80, 56, 120, [(0, lil[1]), (0.5, lil[0]),
                                                            (1, lil[2])]),
                  stroke=OUTLINE, sw=OW))
    d.add(path("M26 " + f(102) + "".join(f" Q{f(32 + i * 12)} 110 {f(38 + i * 12)} 102"
                                        for i in range(12)), stroke=lil[2], sw=5, op=0.8))
    d.add(ellipse(74, 62, 24, 10, fill=WHITE, op=0.7, extra=tr(-12, 74, 62)))
    d.add(circle(112, 54, 4, fill=WHITE, op=0.8))
    return d


def cake(prefix):
    """A round little cake with pink icing dripping and a cherry on top."""
    d = piece(prefix)
    d.add(rect(32, 78, 136, 100, rx=18, fill=d.lin(0, 80, 0, 180, [(0, "#fff1d6"),
                                                                   (1, "#f2cf96")]),
               stroke=OUTLINE, sw=OW))
    d.add(rect(32, 128, 136, 14, fill="#ff9ccb"))
    drip = ("M32 92 Q32 70 60 70 H140 Q168 70 168 92 V104 Q160 118 152 104 Q146 94 138 110 "
            "Q130 126 120 108 Q112 96 102 114 Q92 130 84 108 Q76 94 66 110 Q56 124 48 104 "
            "Q40 92 32 104 Z")
    d.add(path(drip, fill=grad_fill(d, 80, 80, 80, "pink"), stroke=OUTLINE, sw=6))
    d.add(ellipse(100, 74, 66, 12, fill="#ffd6ea"))
    sphere(d, 100, 50, 24, "red", ow=6)
    d.add(path("M100 28 Q108 14 122 12", stroke=OUTLINE, sw=5))
    for x in (56, 100, 144):
        d.add(circle(x, 160, 7, fill=WHITE, stroke=OUTLINE, sw=3))
    return d


def ice_cream(prefix):
    d = piece(prefix)
    cone = poly([(58, 100), (142, 100), (100, 192)])
    d.add(path(cone, fill="#f4c07a", stroke=OUTLINE, sw=OW))
    for i in range(1, 4):
        d.add(path(f"M{58 + i * 21} 100 L{f(100 + (i - 2) * 4)} 188", stroke="#c98a44", sw=3))
    for y in (122, 146):
        d.add(path(f"M{f(58 + (y - 100) * 0.45)} {y} L{f(142 - (y - 100) * 0.45)} {y}",
                   stroke="#c98a44", sw=3))
    puffs_outlined(d, [(70, 96, 28), (130, 96, 28), (100, 70, 50)],
                   d.lin(0, 20, 0, 120, [(0, "#dcfff1"), (1, "#7fe0bd")]), OUTLINE, OW)
    sphere(d, 100, 26, 16, "red", ow=5)
    for (x, y, a, c) in [(80, 64, 30, "#ff7eb9"), (112, 56, -30, "#ffd45e"),
                         (124, 86, 70, "#72c2ff"), (92, 92, 0, "#c09cf5")]:
        d.add(rect(x - 8, y - 3, 16, 6, rx=3, fill=c, extra=tr(a, x, y)))
    return d


def wrapped_candy(prefix):
    d = piece(prefix)
    for s in (-1, 1):
        end = poly([(100 + s * 40, 100), (100 + s * 92, 60), (100 + s * 80, 100),
                    (100 + s * 92, 140)])
        d.add(path(end, fill="#ffd45e", stroke=OUTLINE, sw=6))
    stripes = d.bands(50, 50, 150, 150, 60, 16, ["#ff7eb9", WHITE])
    d.add(circle(100, 100, 50, fill=stripes, stroke=OUTLINE, sw=OW))
    shine(d, 100, 100, 50)
    return d


def lollipop(prefix):
    d = piece(prefix)
    d.add(rect(93, 120, 14, 76, rx=7, fill=WHITE, stroke=OUTLINE, sw=5))
    d.add(circle(100, 86, 74, fill="#ffd6ea", stroke=OUTLINE, sw=OW))
    for k, c in enumerate(["#ff7eb9", "#72c2ff"]):
        pts = []
        for i in range(70):
            t = i / 69
            a = t * 4 * math.pi + k * math.pi
            rr = 4 + 64 * t
            pts.append((100 + rr * math.cos(a), 86 + rr * math.sin(a)))
        d.add(path(poly(pts, close=False), stroke=c, sw=11))
    shine(d, 100, 86, 74, 0.8)
    return d


FRUITS_CAKES = [
    ("strawberry", strawberry), ("cherries", cherries),
    ("orange_slice", citrus_slice("#ffa53d", "#ff9d2e", "#ffd98a")),
    ("lemon_slice", citrus_slice("#ffd45e", "#ffd23f", "#fff3a8")),
    ("kiwi", kiwi), ("watermelon", watermelon), ("cupcake", cupcake), ("donut", donut),
    ("macaron", macaron), ("cake", cake), ("ice_cream", ice_cream),
    ("wrapped_candy", wrapped_candy), ("lollipop", lollipop),
]


# --------------------------------------------------------------------------------------------
# Group 3: hearts and flowers

def heart_piece(col, stripes=False, face=False, sparkles=False):
    def make(prefix):
        d = piece(prefix)
        hd = heart_d(100, 94, 92)
        if stripes:
            fill = d.bands(10, 10, 190, 190, 45, 26, [col[0], WHITE])
        else:
            fill = d.rad(70, 60, 150, [(0, col[1]), (0.5, col[0]), (1, col[2])])
        d.add(path(hd, fill=fill, stroke=OUTLINE, sw=OW))
        if stripes:
            d.add(path(hd, fill=d.rad(70, 60, 150, [(0, WHITE, 0.3), (0.6, WHITE, 0),
                                                    (1, "#6b2f63", 0.2)])))
        d.add(ellipse(60, 72, 16, 9, fill=WHITE, op=0.8, extra=tr(-45, 60, 72)))
        d.add(circle(80, 58, 4.5, fill=WHITE, op=0.8))
        if face:
            eyes(d, 100, 96, 26, 8)
            smile(d, 100, 118, 14, 5)
            blush(d, 60, 114, 11)
            blush(d, 140, 114, 11)
        if sparkles:
            d.add(sparkle(146, 56, 16, WHITE, OUTLINE, 4))
            d.add(sparkle(120, 130, 11, WHITE, OUTLINE, 3))
        return d
    return make


def hearts_double(prefix):
    d = piece(prefix)
    pk = COLORS["pink"]
    d.add(path(heart_d(70, 80, 56), fill=d.rad(50, 50, 90, [(0, pk[1]), (0.5, pk[0]),
                                                             (1, pk[2])]),
               stroke=OUTLINE, sw=OW, extra=tr(-16, 70, 80)))
    rd = COLORS["red"]
    d.add(path(heart_d(126, 124, 62), fill=d.rad(104, 96, 100, [(0, rd[1]), (0.5, rd[0]),
                                                                 (1, rd[2])]),
               stroke=OUTLINE, sw=OW, extra=tr(14, 126, 124)))
    d.add(ellipse(98, 98, 13, 7, fill=WHITE, op=0.8, extra=tr(-30, 98, 98)))
    d.add(ellipse(46, 58, 11, 6, fill=WHITE, op=0.8, extra=tr(-50, 46, 58)))
    return d


def petals_flower(n, pr, pdist, col, centre, centre_r, petal="round", ring=None):
    def make(prefix):
        d = piece(prefix)
        base, light, dark = COLORS[col]
        fill = d.rad(100, 100, pdist + pr, [(0, light), (0.55, base), (1, dark)])
        shapes = []
        for i in range(n):
            a = i * 2 * math.pi / n - math.pi / 2
            x, y = 100 + pdist * math.cos(a), 100 + pdist * math.sin(a)
            deg = math.degrees(a) + 90
            if petal == "round":
                shapes.append(circle(x, y, pr, fill=fill, stroke=OUTLINE, sw=OW))
            elif petal == "long":
                shapes.append(ellipse(x, y, pr * 0.5, pr, fill=fill, stroke=OUTLINE, sw=6,
                                      extra=tr(deg, x, y)))
            elif petal == "point":
                tip = (100 + (pdist + pr) * math.cos(a), 100 + (pdist + pr) * math.sin(a))
                l = rot(*tip, 100, 100, 0.0)
                side = pr * 0.5
                px, py = -math.sin(a) * side, math.cos(a) * side
                bx, by = 100 + (pdist - pr * 0.6) * math.cos(a), 100 + (pdist - pr * 0.6) * math.sin(a)
                dd = (f"M{f(bx)} {f(by)} Q{f(x + px * 1.6)} {f(y + py * 1.6)} {f(l[0])} {f(l[1])} "
                      f"Q{f(x - px * 1.6)} {f(y - py * 1.6)} {f(bx)} {f(by)} Z")
                shapes.append(path(dd, fill=fill, stroke=OUTLINE, sw=6))
            elif petal == "notch":
                # a cherry-blossom petal: round with a little notch at its tip
                def fp(u, v):
                    x_, y_ = rot(100 + u, 100 + v, 100, 100, a)
                    return f"{f(x_)} {f(y_)}"
                L = pdist + pr
                dd = (f"M{fp(0, 0)} C{fp(L * 0.25, -pr * 1.5)} {fp(L * 0.95, -pr * 1.3)} "
                      f"{fp(L, -pr * 0.3)} L{fp(L * 0.86, 0)} L{fp(L, pr * 0.3)} "
                      f"C{fp(L * 0.95, pr * 1.3)} {fp(L * 0.25, pr * 1.5)} {fp(0, 0)} Z")
                shapes.append(path(dd, fill=fill, stroke=OUTLINE, sw=6))
            elif petal == "heart":
                hx, hy = 100 + (pdist) * math.cos(a), 100 + (pdist) * math.sin(a)
                shapes.append(path(heart_d(hx, hy, pr), fill=fill, stroke=OUTLINE, sw=6,
                                   extra=tr(deg, hx, hy)))
        if ring:
            rb, rl, rd = COLORS[ring]
            rfill = d.rad(100, 100, pdist + pr, [(0, rl), (1, rb)])
            for i in range(n):
                a = (i + 0.5) * 2 * math.pi / n - math.pi / 2
                x, y = 100 + pdist * 0.8 * math.cos(a), 100 + pdist * 0.8 * math.sin(a)
                d.add(ellipse(x, y, pr * 0.42, pr * 0.85, fill=rfill, stroke=OUTLINE, sw=5,
                              extra=tr(math.degrees(a) + 90, x, y)))
        for s in shapes:
            d.add(s)
        cb, cl, cd = COLORS[centre]
        d.add(circle(100, 100, centre_r, fill=d.rad(92, 90, centre_r * 1.4,
                                                    [(0, cl), (0.5, cb), (1, cd)]),
                     stroke=OUTLINE, sw=6))
        if centre == "brown":
            for i in range(10):
                a = i * 2 * math.pi / 10
                d.add(circle(100 + centre_r * 0.55 * math.cos(a),
                             100 + centre_r * 0.55 * math.sin(a), 2.8, fill="#5f3a24"))
        d.add(circle(100 - centre_r * 0.35, 100 - centre_r * 0.35, centre_r * 0.22, fill=WHITE,
                     op=0.75))
        return d
    return make


def tulip(prefix):
    d = piece(prefix)
    d.add(path("M100 120 Q98 160 100 192", stroke=OUTLINE, sw=14))
    d.add(path("M100 120 Q98 160 100 192", stroke="#5aa83e", sw=6))
    leaf(d, 100, 184, 64, -140, "green", 6)
    leaf(d, 100, 184, 64, -40, "green", 6)
    base, light, dark = COLORS["red"]
    fill = d.lin(0, 20, 0, 140, [(0, light), (0.4, base), (1, dark)])
    cup = ("M46 56 Q44 120 100 134 Q156 120 154 56 L128 78 L100 40 L72 78 Z")
    d.add(path(cup, fill=fill, stroke=OUTLINE, sw=OW))
    d.add(path("M100 40 Q84 90 100 134 Q116 90 100 40 Z", fill=light, op=0.55))
    d.add(ellipse(66, 84, 7, 18, fill=WHITE, op=0.6, extra=tr(-10, 66, 84)))
    return d


def rose(prefix):
    d = piece(prefix)
    for a in (40, 140):
        r_ = math.radians(a)
        leaf(d, 100 + 24 * math.cos(r_), 100 + 24 * math.sin(r_), 70, a, "green", 6, 0.55)
    base, light, dark = COLORS["pink"]
    d.add(circle(100, 100, 60, fill=d.rad(88, 80, 90, [(0, light), (0.5, base), (1, dark)]),
                 stroke=OUTLINE, sw=OW))
    pts = []
    for i in range(80):
        t = i / 79
        a = t * 5 * math.pi
        rr = 4 + 48 * t
        pts.append((100 + rr * math.cos(a), 100 + rr * math.sin(a)))
    d.add(path(poly(pts, close=False), stroke=dark, sw=6))
    d.add(path(poly(pts, close=False), stroke=light, sw=2.5, op=0.8))
    d.add(ellipse(76, 70, 14, 7, fill=WHITE, op=0.6, extra=tr(-40, 76, 70)))
    return d


HEARTS_FLOWERS = [
    ("heart_pink", heart_piece(COLORS["pink"])),
    ("heart_red", heart_piece(COLORS["red"], sparkles=True)),
    ("heart_smile", heart_piece(COLORS["coral"], face=True)),
    ("heart_striped", heart_piece(COLORS["pink"], stripes=True)),
    ("heart_lilac", heart_piece(COLORS["lilac"], sparkles=True)),
    ("hearts_double", hearts_double),
    ("daisy", petals_flower(12, 30, 56, "white", "yellow", 28, "long")),
    ("flower_pink", petals_flower(5, 34, 50, "pink", "yellow", 26, "round")),
    ("sunflower", petals_flower(14, 30, 60, "yellow", "brown", 36, "point")),
    ("blossom", petals_flower(5, 30, 44, "pink", "yellow", 16, "notch")),
    ("flower_blue", petals_flower(6, 30, 52, "blue", "yellow", 24, "round", ring="lilac")),
    ("flower_hearts", petals_flower(5, 40, 52, "lilac", "pink", 22, "heart")),
    ("tulip", tulip), ("rose", rose),
]


# --------------------------------------------------------------------------------------------
# Group 6: toys that stand beside the candy

def teddy(prefix):
    d = piece(prefix)
    fur = lambda x, y, r: grad_fill(d, x, y, r, "brown")
    # body, arms and feet
    d.add(ellipse(100, 146, 50, 44, fill=fur(100, 146, 50), stroke=OUTLINE, sw=OW))
    d.add(ellipse(100, 152, 28, 26, fill="#f4d8b8"))
    for s in (-1, 1):
        d.add(ellipse(100 + s * 48, 136, 18, 26, fill=fur(100, 136, 40), stroke=OUTLINE, sw=OW,
                      extra=tr(s * -30, 100 + s * 48, 136)))
        d.add(ellipse(100 + s * 34, 182, 24, 16, fill=fur(100, 182, 30), stroke=OUTLINE, sw=OW))
        d.add(ellipse(100 + s * 34, 184, 12, 8, fill="#f4d8b8"))
    # head and ears
    for s in (-1, 1):
        d.add(circle(100 + s * 44, 28, 20, fill=fur(100, 28, 40), stroke=OUTLINE, sw=OW))
        d.add(circle(100 + s * 44, 28, 10, fill="#f4b8c8"))
    d.add(circle(100, 66, 50, fill=fur(100, 60, 50), stroke=OUTLINE, sw=OW))
    d.add(ellipse(100, 84, 22, 16, fill="#f4d8b8"))
    d.add(ellipse(100, 78, 8, 6, fill=OUTLINE))
    smile(d, 100, 88, 8, 4)
    eyes(d, 100, 60, 20, 6)
    blush(d, 66, 78)
    blush(d, 134, 78)
    # a little bow tie
    d.add(path(poly([(100, 112), (78, 102), (78, 122)]), fill="#ff7eb9", stroke=OUTLINE, sw=5))
    d.add(path(poly([(100, 112), (122, 102), (122, 122)]), fill="#ff7eb9", stroke=OUTLINE, sw=5))
    d.add(circle(100, 112, 7, fill="#ff7eb9", stroke=OUTLINE, sw=4))
    return d


def duck(prefix):
    d = piece(prefix)
    y = COLORS["yellow"]
    body = ("M28 120 Q30 178 100 180 Q168 180 178 128 Q182 104 160 112 Q140 118 128 112 "
            "Q110 104 80 108 Q40 110 28 120 Z")
    d.add(path(body, fill=d.rad(90, 110, 110, [(0, y[1]), (0.5, y[0]), (1, y[2])]),
               stroke=OUTLINE, sw=OW))
    d.add(circle(86, 72, 46, fill=d.rad(74, 56, 70, [(0, y[1]), (0.5, y[0]), (1, y[2])]),
                 stroke=OUTLINE, sw=OW))
    beak = "M36 78 Q18 80 14 90 Q30 100 48 92 Z"
    d.add(path(beak, fill="#ffa53d", stroke=OUTLINE, sw=6))
    wing = "M96 132 Q120 112 150 130 Q138 156 104 150 Z"
    d.add(path(wing, fill=y[2], stroke=OUTLINE, sw=5, op=0.9))
    d.add(ellipse(74, 64, 7, 9, fill=OUTLINE))
    d.add(circle(72, 60, 3, fill=WHITE))
    blush(d, 96, 86, 9)
    d.add(ellipse(70, 44, 14, 7, fill=WHITE, op=0.7, extra=tr(-30, 70, 44)))
    d.add(path("M40 150 Q100 170 160 146", stroke=WHITE, sw=5, op=0.4))
    return d


def toy_balloon(prefix):
    d = piece(prefix)
    d.add(path("M100 150 Q86 166 100 178 Q114 190 100 198", stroke=OUTLINE, sw=4))
    x, y, r = 100, 78, 62
    body = d.rad(x - r * 0.35, y - r * 0.4, r * 1.6, [(0, "#ffd6ea"), (0.55, "#ff7eb9"),
                                                      (1, "#e0508f")])
    d.add(path(poly([(100, 140), (88, 156), (112, 156)]), fill="#ff7eb9", stroke=OUTLINE,
               sw=5))
    bd = (f"M{x} {y + r * 1.14} C{f(x - r * 1.35)} {f(y + r * 0.7)} {f(x - r * 1.1)} "
          f"{f(y - r * 1.1)} {x} {f(y - r * 1.1)} C{f(x + r * 1.1)} {f(y - r * 1.1)} "
          f"{f(x + r * 1.35)} {f(y + r * 0.7)} {x} {f(y + r * 1.14)} Z")
    d.add(path(bd, fill=body, stroke=OUTLINE, sw=OW))
    d.add(ellipse(x - r * 0.4, y - r * 0.45, r * 0.18, r * 0.32, fill=WHITE, op=0.75,
                  extra=tr(28, x - r * 0.4, y - r * 0.45)))
    d.add(path(heart_d(112, 84, 18), fill=WHITE, op=0.55))
    return d


def car(prefix):
    d = piece(prefix)
    r = COLORS["red"]
    cab = "M58 96 Q64 54 96 52 H122 Q144 52 152 96 Z"
    d.add(path(cab, fill=r[0], stroke=OUTLINE, sw=OW))
    d.add(path("M72 94 Q76 66 96 64 H104 V94 Z", fill="#dcf1ff", stroke=OUTLINE, sw=5))
    d.add(path("M114 64 H122 Q136 64 140 94 H114 Z", fill="#dcf1ff", stroke=OUTLINE, sw=5))
    body = "M18 128 Q18 96 48 94 H160 Q184 96 184 124 V136 Q184 148 170 148 H30 Q18 148 18 136 Z"
    d.add(path(body, fill=d.lin(0, 90, 0, 150, [(0, r[1]), (0.3, r[0]), (1, r[2])]),
               stroke=OUTLINE, sw=OW))
    d.add(rect(30, 104, 140, 8, rx=4, fill=WHITE, op=0.5))
    d.add(circle(176, 118, 7, fill="#fff5c4", stroke=OUTLINE, sw=4))
    for x in (56, 146):
        d.add(circle(x, 150, 26, fill="#5b4a6b", stroke=OUTLINE, sw=OW))
        d.add(circle(x, 150, 11, fill="#e6e0f0"))
        d.add(circle(x - 3, 146, 4, fill=WHITE))
    d.add(path(heart_d(100, 124, 9), fill=WHITE, op=0.8))
    return d


def bunny(prefix):
    d = piece(prefix)
    fur = d.rad(90, 70, 110, [(0, WHITE), (0.6, "#fbf4ff"), (1, "#dccfee")])
    for s in (-1, 1):
        x = 100 + s * 28
        d.add(ellipse(x, 50, 18, 44, fill=fur, stroke=OUTLINE, sw=OW, extra=tr(s * 12, x, 50)))
        d.add(ellipse(x, 54, 8, 30, fill="#ffc2df", extra=tr(s * 12, x, 54)))
    d.add(ellipse(100, 160, 46, 34, fill=fur, stroke=OUTLINE, sw=OW))
    d.add(circle(100, 118, 50, fill=fur, stroke=OUTLINE, sw=OW))
    eyes(d, 100, 112, 20, 6)
    d.add(path(heart_d(100, 126, 6), fill="#ff7eb9"))
    d.add(path("M92 134 Q100 142 100 132 Q100 142 108 134", stroke=OUTLINE, sw=3.5))
    blush(d, 68, 130)
    blush(d, 132, 130)
    for s in (-1, 1):
        d.add(ellipse(100 + s * 26, 188, 18, 10, fill=fur, stroke=OUTLINE, sw=6))
    return d


def beach_ball(prefix):
    d = piece(prefix)
    cols = ["#ff5d73", WHITE, "#ffd45e", WHITE, "#72c2ff", WHITE]
    cx, cy, r = 100, 100, 82
    for i, c in enumerate(cols):
        a0 = i * math.pi / 3 - math.pi / 2
        a1 = a0 + math.pi / 3
        dd = (f"M{cx} {cy} L{f(cx + r * math.cos(a0))} {f(cy + r * math.sin(a0))} "
              f"A{r} {r} 0 0 1 {f(cx + r * math.cos(a1))} {f(cy + r * math.sin(a1))} Z")
        d.add(path(dd, fill=c))
    d.add(circle(cx, cy, r, fill=d.rad(80, 70, 130, [(0, WHITE, 0.3), (0.5, WHITE, 0),
                                                      (1, "#6b2f63", 0.25)]),
                 stroke=OUTLINE, sw=OW))
    d.add(circle(cx, cy, 16, fill=WHITE, stroke=OUTLINE, sw=5))
    shine(d, cx, cy, r, 0.8)
    return d


def robot(prefix):
    d = piece(prefix)
    m = d.lin(0, 20, 0, 190, [(0, "#e9f1ff"), (1, "#a9bde8")])
    d.add(path("M100 30 V14", stroke=OUTLINE, sw=6))
    sphere(d, 100, 14, 10, "red", ow=5, gloss=False)
    d.add(rect(40, 28, 120, 84, rx=26, fill=m, stroke=OUTLINE, sw=OW))
    d.add(rect(56, 44, 88, 52, rx=18, fill="#5b4a6b"))
    for s in (-1, 1):
        d.add(circle(100 + s * 22, 66, 10, fill="#8fe3ff"))
        d.add(circle(100 + s * 22 - 3, 62, 3.5, fill=WHITE))
        d.add(rect(100 + s * 64 - 8, 56, 16, 28, rx=8, fill="#ffd45e", stroke=OUTLINE, sw=5))
    d.add(path("M88 82 Q100 90 112 82", stroke="#8fe3ff", sw=4))
    d.add(rect(54, 116, 92, 66, rx=20, fill=m, stroke=OUTLINE, sw=OW))
    d.add(path(heart_d(100, 146, 16), fill="#ff7eb9", stroke=OUTLINE, sw=4))
    for s in (-1, 1):
        d.add(rect(100 + s * 62 - 10, 122, 20, 46, rx=10, fill=m, stroke=OUTLINE, sw=6))
        d.add(rect(100 + s * 24 - 12, 178, 24, 18, rx=6, fill="#8f86b0", stroke=OUTLINE, sw=5))
    d.add(rect(52, 34, 60, 8, rx=4, fill=WHITE, op=0.7))
    return d


def rocket(prefix):
    d = piece(prefix)
    d.add(path("M76 158 Q78 182 92 188 Q96 178 100 198 Q104 178 108 188 Q122 182 124 158 Z",
               fill="#ffa53d", stroke=OUTLINE, sw=6))
    d.add(path("M88 160 Q92 180 100 186 Q108 180 112 160 Z", fill="#fff1b8"))
    for s in (-1, 1):
        fin = poly([(100 + s * 30, 110), (100 + s * 58, 150), (100 + s * 56, 172),
                    (100 + s * 28, 156)])
        d.add(path(fin, fill="#ff5d73", stroke=OUTLINE, sw=6))
    body = "M100 8 Q146 44 140 120 Q138 152 124 166 H76 Q62 152 60 120 Q54 44 100 8 Z"
    d.add(path(body, fill=d.lin(58, 0, 142, 0, [(0, "#d8d2f0"), (0.35, WHITE), (1, "#b9aee0")]),
               stroke=OUTLINE, sw=OW))
    d.add(path("M68 50 Q100 34 132 50 Q120 24 100 8 Q80 24 68 50 Z", fill="#ff5d73",
               stroke=OUTLINE, sw=5))
    d.add(circle(100, 92, 22, fill="#8fd0ff", stroke=OUTLINE, sw=6))
    d.add(circle(93, 85, 7, fill=WHITE, op=0.8))
    d.add(rect(76, 150, 48, 14, rx=7, fill="#72c2ff", stroke=OUTLINE, sw=5))
    return d


def kitten(prefix):
    d = piece(prefix)
    fur = d.rad(90, 80, 110, [(0, "#ffe9d6"), (0.55, "#ffc48f"), (1, "#f29a56")])
    d.add(path("M150 170 Q196 160 180 120", stroke=OUTLINE, sw=22))
    d.add(path("M150 170 Q196 160 180 120", stroke="#ffb370", sw=10))
    d.add(ellipse(100, 162, 50, 32, fill=fur, stroke=OUTLINE, sw=OW))
    for s in (-1, 1):
        ear = poly([(100 + s * 58, 22), (100 + s * 70, 84), (100 + s * 22, 60)])
        d.add(path(ear, fill=fur, stroke=OUTLINE, sw=OW))
        ear2 = poly([(100 + s * 58, 36), (100 + s * 62, 72), (100 + s * 36, 60)])
        d.add(path(ear2, fill="#ffc2df"))
    d.add(ellipse(100, 100, 64, 52, fill=fur, stroke=OUTLINE, sw=OW))
    eyes(d, 100, 96, 24, 7)
    d.add(path(poly([(94, 112), (106, 112), (100, 119)]), fill="#ff7eb9", stroke="#ff7eb9",
               sw=3))
    d.add(path("M90 124 Q100 132 100 119 Q100 132 110 124", stroke=OUTLINE, sw=3.5))
    for s in (-1, 1):
        for k in (-1, 1):
            d.add(path(f"M{100 + s * 40} {112 + k * 4} L{100 + s * 66} {106 + k * 10}",
                       stroke=OUTLINE, sw=2.5))
    blush(d, 64, 120)
    blush(d, 136, 120)
    return d


def drum(prefix):
    d = piece(prefix)
    for s in (-1, 1):
        d.add(path(f"M{100 + s * 20} 60 L{100 + s * 70} 10", stroke=OUTLINE, sw=12))
        d.add(path(f"M{100 + s * 20} 60 L{100 + s * 70} 10", stroke="#f4c07a", sw=5))
        d.add(circle(100 + s * 72, 10, 10, fill="#ff7eb9", stroke=OUTLINE, sw=5))
    red = d.lin(20, 0, 180, 0, [(0, "#e0508f"), (0.3, "#ff7eb9"), (1, "#d63f7f")])
    d.add(path("M24 74 V156 Q100 196 176 156 V74 Z", fill=red, stroke=OUTLINE, sw=OW))
    zig = []
    for i in range(9):
        x = 24 + i * 19
        sag = 18 * math.sin(math.pi * (x - 24) / 152)  # follows the drum's curve
        zig.append((x, (100 if i % 2 == 0 else 140) + sag))
    d.add(path(poly(zig, close=False), stroke=OUTLINE, sw=12))
    d.add(path(poly(zig, close=False), stroke="#ffd45e", sw=6))
    d.add(path("M24 156 Q100 196 176 156", stroke="#ffd45e", sw=10))
    d.add(path("M24 156 Q100 196 176 156", stroke=OUTLINE, sw=3))
    d.add(ellipse(100, 74, 76, 24, fill="#fdf7ee", stroke=OUTLINE, sw=OW))
    d.add(ellipse(84, 68, 30, 7, fill=WHITE, op=0.8))
    return d


def dino(prefix):
    d = piece(prefix)
    g = COLORS["mint"]
    fill = d.rad(90, 80, 120, [(0, g[1]), (0.5, g[0]), (1, g[2])])
    for i, (x, y) in enumerate([(70, 84), (92, 70), (116, 70), (138, 82), (156, 102)]):
        d.add(path(poly([(x - 12, y + 12), (x, y - 14), (x + 12, y + 12)]), fill="#ffd45e",
                   stroke=OUTLINE, sw=5))
    body = ("M30 170 Q20 120 60 98 Q100 80 140 96 Q170 108 176 140 Q190 150 196 166 "
            "Q170 166 160 160 Q150 182 120 184 H64 Q36 184 30 170 Z")
    d.add(path(body, fill=fill, stroke=OUTLINE, sw=OW))
    d.add(circle(54, 86, 40, fill=fill, stroke=OUTLINE, sw=OW))
    d.add(ellipse(100, 156, 34, 20, fill=g[1], op=0.8))
    eyes(d, 54, 78, 14, 6)
    smile(d, 54, 98, 12, 4)
    blush(d, 30, 94, 8)
    blush(d, 78, 94, 8)
    for x in (66, 126):
        d.add(rect(x - 12, 172, 24, 22, rx=10, fill=fill, stroke=OUTLINE, sw=6))
    return d


def sailboat(prefix):
    d = piece(prefix)
    d.add(path("M100 24 V132", stroke=OUTLINE, sw=7))
    d.add(path(poly([(106, 26), (170, 118), (106, 118)]), fill=WHITE, stroke=OUTLINE, sw=OW))
    d.add(path(poly([(94, 44), (40, 118), (94, 118)]), fill="#ffd6ea", stroke=OUTLINE, sw=OW))
    d.add(path(poly([(104, 22), (130, 30), (104, 38)]), fill="#ff5d73", stroke=OUTLINE, sw=4))
    hull = "M22 132 H178 Q166 178 136 180 H64 Q34 178 22 132 Z"
    d.add(path(hull, fill=d.lin(0, 130, 0, 180, [(0, "#8fd0ff"), (1, "#3f93d6")]),
               stroke=OUTLINE, sw=OW))
    for x in (70, 100, 130):
        d.add(circle(x, 152, 7, fill=WHITE, stroke=OUTLINE, sw=3))
    d.add(path("M30 192 Q50 182 70 192 Q90 202 110 192 Q130 182 150 192 Q160 197 170 192",
               stroke="#72c2ff", sw=6))
    return d


def unicorn(prefix):
    """A plush unicorn's face: golden horn, rainbow mane, happy closed eyes."""
    d = piece(prefix)
    fur = d.rad(90, 80, 120, [(0, WHITE), (0.6, "#fbf4ff"), (1, "#dccfee")])
    # mane behind the head, a rainbow of puffs down the left
    for col, (x, y, r) in [("#c9a7f5", (58, 62, 26)), ("#8fd0ff", (40, 96, 24)),
                           ("#8fe3a8", (40, 132, 22)), ("#ffd08a", (54, 164, 20)),
                           ("#ff8fb6", (100, 44, 26))]:
        d.add(circle(x, y, r, fill=col, stroke=OUTLINE, sw=6))
    for s_ in (-1, 1):
        ear = poly([(100 + s_ * 34, 64), (100 + s_ * 50, 28), (100 + s_ * 60, 72)])
        d.add(path(ear, fill=fur, stroke=OUTLINE, sw=6))
    d.add(path("M86 50 L100 4 L114 50 Z", fill="#ffd45e", stroke=OUTLINE, sw=6))
    d.add(path("M92 36 L108 30 M95 22 L105 18", stroke="#f2a93a", sw=4))
    d.add(ellipse(104, 118, 62, 60, fill=fur, stroke=OUTLINE, sw=OW))
    # forelock over the brow
    d.add(path("M66 84 Q80 56 108 62 Q98 76 104 90 Q86 78 66 84 Z", fill="#ff8fb6",
               stroke=OUTLINE, sw=5))
    # muzzle, eyes shut in a smile, lashes
    d.add(ellipse(106, 150, 38, 24, fill="#fff0f7", stroke=OUTLINE, sw=5))
    for x in (94, 118):
        d.add(ellipse(x, 148, 3, 4, fill="#c98aa8"))
    smile(d, 106, 158, 10, 3.5)
    for x in (82, 130):
        d.add(path(f"M{x - 12} 112 Q{x} 122 {x + 12} 112", stroke=OUTLINE, sw=5))
        d.add(path(f"M{x + 8} 116 L{x + 14} 122 M{x - 8} 116 L{x - 14} 122", stroke=OUTLINE,
                   sw=3))
    blush(d, 70, 134, 10)
    blush(d, 142, 134, 10)
    d.add(sparkle(160, 56, 14, "#fff5c4", OUTLINE, 3))
    return d


def penguin(prefix):
    d = piece(prefix)
    body = d.rad(80, 60, 140, [(0, "#7b86c9"), (1, "#444c8f")])
    d.add(ellipse(100, 108, 66, 82, fill=body, stroke=OUTLINE, sw=OW))
    for s_ in (-1, 1):
        d.add(ellipse(100 + s_ * 62, 118, 14, 36, fill="#5a63a8", stroke=OUTLINE, sw=6,
                      extra=tr(s_ * -20, 100 + s_ * 62, 118)))
        d.add(ellipse(100 + s_ * 24, 188, 20, 9, fill="#ffa53d", stroke=OUTLINE, sw=5))
    d.add(ellipse(100, 124, 46, 62, fill="#fffaf2"))
    d.add(path("M62 66 Q100 40 138 66 Q136 96 100 92 Q64 96 62 66 Z", fill="#fffaf2"))
    eyes(d, 100, 70, 18, 6)
    d.add(path(poly([(90, 84), (110, 84), (100, 98)]), fill="#ffa53d", stroke=OUTLINE, sw=4))
    blush(d, 70, 92, 8)
    blush(d, 130, 92, 8)
    # a knitted scarf
    d.add(path("M56 104 Q100 124 144 104 L146 118 Q100 138 54 118 Z", fill="#ff5d73",
               stroke=OUTLINE, sw=5))
    d.add(rect(120, 114, 18, 36, rx=6, fill="#ff5d73", stroke=OUTLINE, sw=5,
               extra=tr(-12, 129, 132)))
    d.add(ellipse(76, 52, 12, 6, fill=WHITE, op=0.5, extra=tr(-30, 76, 52)))
    return d


TOYS = [
    ("teddy", teddy), ("duck", duck), ("balloon", toy_balloon), ("car", car), ("bunny", bunny),
    ("beach_ball", beach_ball), ("robot", robot), ("rocket", rocket), ("kitten", kitten),
    ("drum", drum), ("dino", dino), ("sailboat", sailboat), ("unicorn", unicorn),
    ("penguin", penguin),
]


# --------------------------------------------------------------------------------------------
# Group 4: cotton bags, 600 x 420. An open bowl of clear film drawn over the candy's lower half:
# the crinkled rim runs across the fluff a little below its middle, the sides round under the
# fluff and close in to the neck on the stick, where the bow sits.

BAG_W, BAG_H = 520, 380
NECK = (260, 300)  # where the film is gathered round the stick; the bow's knot goes here
RIM_Y = 40
BAG_TOP = 0  # the bag's top edge below the middle of a 560 candy body
SIDE = [(12, RIM_Y), (10, 190), (150, 268), (228, NECK[1])]  # the left side, rim to neck
BC = BAG_W / 2


def bag_side(t, s):
    """A point on the bag's side at t (0 = rim, 1 = neck); s = -1 left, 1 right."""
    p0, p1, p2, p3 = SIDE
    u = 1 - t
    x = u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0]
    y = u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]
    return (x if s < 0 else BAG_W - x, y)


def half_width(y):
    """Half the bag's inner width at height y (for keeping the pattern inside)."""
    best = min((bag_side(i / 199, -1) for i in range(200)), key=lambda p: abs(p[1] - y))
    return BC - best[0]


def bag_outline(rim="zigzag"):
    """The bag's body path: a crinkled rim, sides down to the neck."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = SIDE
    m = lambda x: BAG_W - x
    d = (f"M{x0} {y0} C{x1} {y1} {x2} {y2} {x3} {y3} H{m(x3)} "
         f"C{m(x2)} {y2} {m(x1)} {y1} {m(x0)} {y0}")
    n = 14
    span = m(x0) - x0
    for i in range(n):
        xa = m(x0) - (i + 0.5) * span / n
        xb = m(x0) - (i + 1) * span / n
        if rim == "zigzag":
            d += f" L{f(xa)} {RIM_Y - 20} L{f(xb)} {RIM_Y}"
        else:
            d += f" Q{f(xa)} {RIM_Y - 34} {f(xb)} {RIM_Y}"
    return d + " Z"


def frill(d, tint):
    """The gathered film below the neck, flaring out a little."""
    y = NECK[1]
    pts = [(-32, 0), (-44, 32), (-66, 64), (-46, 58), (-34, 70), (-20, 56), (0, 72), (20, 56),
           (34, 70), (46, 58), (66, 64), (44, 32), (32, 0)]
    p = [(BC + x, y + yy) for (x, yy) in pts]
    fr = (f"M{f(p[0][0])} {y} Q{f(p[1][0])} {f(p[1][1])} {f(p[2][0])} {f(p[2][1])}"
          + "".join(f" Q{f(p[i][0])} {f(p[i][1])} {f(p[i + 1][0])} {f(p[i + 1][1])}"
                    for i in range(3, 10, 2))
          + f" Q{f(p[11][0])} {f(p[11][1])} {f(p[12][0])} {f(p[12][1])} Z")
    d.add(path(fr, fill=tint, stroke=OUTLINE, sw=9, extra='fill-opacity="0.6"'))
    for x in (BC - 14, BC + 14):
        d.add(path(f"M{f(x)} {y + 8} L{f(x + (x - BC) * 0.9)} {y + 62}", stroke=WHITE, sw=5,
                   op=0.7))


def bag(tint, deep, pattern, pcols, rim="zigzag", stripes=None):
    def make(prefix):
        d = Doc(BAG_W, BAG_H, prefix)
        outline = bag_outline(rim)
        frill(d, tint)
        if stripes:
            fill = d.bands(0, 20, BAG_W, NECK[1], stripes[0], stripes[1], stripes[2])
            d.add(path(outline, fill=fill, extra='fill-opacity="0.5"'))
        else:
            body = d.lin(0, 20, 0, NECK[1], [(0, tint, 0.3), (0.55, tint, 0.5), (1, deep, 0.7)])
            d.add(path(outline, fill=body))
        # the film's folds, falling to the neck
        # pleats fanning from the gathered neck up to the rim, light and shade by turns
        for k in (-3, -2, -1, 1, 2, 3):
            x0, x1 = BC + k * 66, BC + k * 7
            col, op_ = (WHITE, 0.38) if k % 2 else (deep, 0.28)
            d.add(path(f"M{f(x0)} {RIM_Y + 8} Q{f(BC + k * 74)} 210 {f(x1)} {NECK[1] - 4}",
                       stroke=col, sw=6, op=op_))
        # the pattern printed on the film
        # an even, slightly jittered lattice, kept inside the film
        rnd = random.Random(len(pattern) + len(tint))
        placed = []
        gap = 92
        for row in range(8):
            y = RIM_Y + 44 + row * gap * 0.8
            if y > NECK[1] - 40:
                break
            hw = half_width(y) - 34
            off = (row % 2) * gap / 2
            k = -6
            while k <= 6:
                x = BC + k * gap + off - gap / 4
                k += 1
                jx, jy = rnd.uniform(-10, 10), rnd.uniform(-8, 8)
                if abs(x + jx - BC) <= hw:
                    placed.append((x + jx, y + jy))
        for i, (x, y) in enumerate(placed):
            c = pcols[i % len(pcols)]
            s = 1 - (y - RIM_Y) / 700  # smaller towards the neck, as the film narrows
            if pattern == "dots":
                d.add(circle(x, y, 16 * s, fill=c, op=0.7))
            elif pattern == "stars":
                d.add(path(star_d(x, y, 22 * s, 9 * s), fill=c, op=0.75,
                           extra=tr(rnd.uniform(-20, 20), x, y)))
            elif pattern == "hearts":
                d.add(path(heart_d(x, y, 18 * s), fill=c, op=0.75,
                           extra=tr(rnd.uniform(-25, 25), x, y)))
            elif pattern == "sparkles":
                d.add(sparkle(x, y, 20 * s, c, op=0.8))
            elif pattern == "confetti":
                d.add(rect(x - 13 * s, y - 4.5 * s, 26 * s, 9 * s, rx=4.5 * s, fill=c, op=0.75,
                           extra=tr(rnd.uniform(0, 180), x, y)))
        # shine: a long glint down the left, a short one on the right
        d.add(path(f"M48 {RIM_Y + 26} C48 150 96 220 156 262", stroke=WHITE, sw=20, op=0.5))
        d.add(path(f"M70 {RIM_Y + 36} C70 90 76 116 86 138", stroke=WHITE, sw=8, op=0.85))
        d.add(path(f"M{BAG_W - 46} {RIM_Y + 36} C{BAG_W - 46} 100 {BAG_W - 56} 140 "
                   f"{BAG_W - 72} 168", stroke=WHITE, sw=11, op=0.4))
        d.add(path(outline, stroke=OUTLINE, sw=10))
        # the rim's edge catches the light
        d.add(path(f"M32 {RIM_Y + 6} H{BAG_W - 32}", stroke=WHITE, sw=6, op=0.6))
        d.add(sparkle(BAG_W - 96, 96, 22, WHITE, op=0.95))
        return d
    return make


def star_d(x, y, ro, ri, n=5):
    pts = []
    for i in range(2 * n):
        a = -math.pi / 2 + i * math.pi / n
        r = ro if i % 2 == 0 else ri
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    return poly(pts)


BAGS = [
    ("bag_clear", bag("#e8f6ff", "#b9def7", "sparkles", [WHITE])),
    ("bag_pink_dots", bag("#ffd6ea", "#ff9ccb", "dots", ["#ff5fa8", WHITE])),
    ("bag_blue_stars", bag("#d6efff", "#8fc8f2", "stars", ["#ffd45e", WHITE, "#5aa9e6"])),
    ("bag_lilac_hearts", bag("#efe4ff", "#c6a9f2", "hearts", ["#ff7eb9", "#a07fe0", WHITE])),
    ("bag_rainbow", bag("#fff0f7", "#ffc2df", "sparkles", [WHITE], "wave",
                        (45, 46, ["#ff9fb8", "#ffd08a", "#fff09a", "#a8ecc0", "#a6d8ff",
                                  "#d6bdf8"]))),
    ("bag_mint_stripes", bag("#dcfff1", "#8fe3c3", "dots", [WHITE], "wave",
                             (0, 48, ["#bff3dd", "#f4fffa"]))),
    ("bag_yellow_confetti", bag("#fff5c4", "#ffd45e", "confetti",
                                ["#ff7eb9", "#72c2ff", "#7fe0bd", "#c09cf5"])),
    ("bag_peach_hearts", bag("#ffe3d6", "#ffb39a", "hearts", [WHITE, "#ff5d73"], "wave")),
]


# --------------------------------------------------------------------------------------------
# Group 5: bows, 320 x 220; the knot's middle at (160, 84) goes on the bag's neck.

BOW_W, BOW_H = 320, 220
KNOT = (160, 84)


def bow(col, pattern=None, pcol=WHITE, stripes=None):
    def make(prefix):
        d = Doc(BOW_W, BOW_H, prefix)
        base, light, dark = COLORS[col]
        kx, ky = KNOT
        if stripes:
            fill = d.bands(0, 0, 320, 220, 60, 22, stripes)
        else:
            fill = d.rad(kx, ky - 20, 170, [(0, light), (0.45, base), (1, dark)])
        # drawn a little smaller about the knot, so loops and tails keep a margin
        d.add(f'<g transform="translate({kx} {ky}) scale(0.9) translate({-kx} {-ky})">')
        # tails
        for s in (-1, 1):
            tail = (f"M{kx + s * 8} {ky + 10} Q{kx + s * 40} {ky + 70} {kx + s * 62} {ky + 128} "
                    f"L{kx + s * 38} {ky + 116} L{kx + s * 30} {ky + 136} "
                    f"Q{kx + s * 12} {ky + 70} {kx - s * 10} {ky + 14} Z")
            d.add(path(tail, fill=fill, stroke=OUTLINE, sw=9))
        # loops
        for s in (-1, 1):
            loop = (f"M{kx} {ky} C{kx + s * 40} {ky - 86} {kx + s * 150} {ky - 90} "
                    f"{kx + s * 148} {ky - 10} C{kx + s * 146} {ky + 60} {kx + s * 50} {ky + 40} "
                    f"{kx} {ky} Z")
            d.add(path(loop, fill=fill, stroke=OUTLINE, sw=10))
            inner = (f"M{kx + s * 22} {ky - 6} C{kx + s * 50} {ky - 50} {kx + s * 110} {ky - 50} "
                     f"{kx + s * 112} {ky - 12} C{kx + s * 100} {ky + 14} {kx + s * 60} {ky + 14} "
                     f"{kx + s * 22} {ky - 6} Z")
            d.add(path(inner, fill=dark, op=0.35))
            if pattern == "dots":
                for (dx, dy) in [(70, -40), (112, -34), (96, 8), (128, 14)]:
                    d.add(circle(kx + s * dx, ky + dy, 9, fill=pcol, op=0.9))
            elif pattern == "hearts":
                for (dx, dy) in [(74, -38), (118, -20), (104, 20)]:
                    d.add(path(heart_d(kx + s * dx, ky + dy, 10), fill=pcol, op=0.9))
            d.add(path(f"M{kx + s * 40} {ky - 44} Q{kx + s * 90} {ky - 76} {kx + s * 128} {ky - 40}",
                       stroke=WHITE, sw=9, op=0.6))
        d.add(rect(kx - 26, ky - 32, 52, 64, rx=20, fill=fill, stroke=OUTLINE, sw=9))
        d.add(rect(kx - 14, ky - 24, 12, 36, rx=6, fill=WHITE, op=0.6))
        d.add("</g>")
        return d
    return make


BOWS = [
    ("bow_pink", bow("pink")), ("bow_red", bow("red", "dots")), ("bow_blue", bow("blue")),
    ("bow_mint", bow("mint", "hearts")), ("bow_yellow", bow("yellow", "dots", "#ff7eb9")),
    ("bow_lilac", bow("lilac", "hearts", "#fff5c4")),
    ("bow_candy", bow("pink", stripes=["#ff7eb9", WHITE])),
    ("bow_rainbow", bow("lilac", stripes=["#ff8fb6", "#ffb36b", "#ffe07a", "#8fe3a8",
                                          "#8fd0ff", "#c9a7f5"])),
]


# --------------------------------------------------------------------------------------------
# Group 7: backgrounds, 1440 x 1920; the middle 820 holds the calm spot where the candy stands.

BG_W, BG_H = 1440, 1920
CANDY_AT = (720, 860)  # the candy's middle on the decorating screen, where each backdrop glows


def glow(d, col=WHITE, r=620, op=0.7):
    # A calm spot, not a white patch: the backdrop's own colour and pattern go on behind the
    # candy, so that where the candy is eaten it reads as backdrop, not as white cotton left.
    op *= 0.4
    g = d.rad(CANDY_AT[0], CANDY_AT[1], r, [(0, col, op), (0.55, col, op * 0.35), (1, col, 0)])
    d.add(circle(CANDY_AT[0], CANDY_AT[1], r, fill=g))


def hills(d, y, amp, waves, phase, top, bottom, outline, ow=10):
    pts = []
    for i in range(0, 61):
        x = -40 + i * (BG_W + 80) / 60
        pts.append((x, y + amp * math.sin(phase + x / BG_W * waves * 2 * math.pi)))
    dd = poly(pts, close=False) + f" L{BG_W + 40} {BG_H + 40} L-40 {BG_H + 40} Z"
    d.add(path(dd, fill=d.lin(0, y - amp, 0, BG_H, [(0, top), (1, bottom)]), stroke=outline,
               sw=ow))


def bg_candy_land(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, BG_H, [(0, "#ffc4e1"), (0.55, "#ffe3f0"),
                                                            (1, "#fff3f8")])))
    glow(d)
    from svgkit import cloud
    cloud(d, 260, 300, 300)
    cloud(d, 1200, 220, 320, flip=True)
    cloud(d, 1250, 620, 220)
    hills(d, 1420, 60, 1.5, 0.5, "#ffb3d6", "#ff9ccb", OUTLINE)
    hills(d, 1600, 50, 2.2, 2.0, "#d9bdf3", "#c9a7f5", OUTLINE)
    hills(d, 1760, 40, 1.2, 1.0, "#aed8ff", "#93c9f7", OUTLINE)
    # lollipop trees on both sides
    for (x, y, r, c) in [(150, 1260, 90, "#ff7eb9"), (1290, 1240, 100, "#72c2ff"),
                         (330, 1460, 70, "#ffd45e"), (1110, 1480, 74, "#7fe0bd")]:
        d.add(rect(x - 11, y, 22, 460, rx=11, fill=WHITE, stroke=OUTLINE, sw=8))
        d.add(circle(x, y, r, fill=WHITE, stroke=OUTLINE, sw=10))
        pts = []
        for i in range(60):
            t = i / 59
            a = t * 4 * math.pi
            rr = 6 + (r - 16) * t
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        d.add(path(poly(pts, close=False), stroke=c, sw=r * 0.2))
        d.add(ellipse(x - r * 0.4, y - r * 0.45, r * 0.22, r * 0.12, fill=WHITE, op=0.8,
                      extra=tr(-35, x - r * 0.4, y - r * 0.45)))
    for (x, y, r) in [(540, 260, 22), (940, 420, 18), (120, 720, 16), (1340, 900, 20),
                      (420, 1200, 14), (1020, 1190, 16)]:
        d.add(sparkle(x, y, r, WHITE, op=0.95))
    return d


def bunting(d, y0, sag, n, cols):
    d.add(path(f"M-20 {y0} Q720 {y0 + sag * 2} 1460 {y0}", stroke=OUTLINE, sw=6))
    for i in range(n):
        t = (i + 0.5) / n
        x = -20 + t * 1480
        yy = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * (y0 + sag * 2) + t ** 2 * y0
        d.add(path(poly([(x - 36, yy), (x + 36, yy), (x, yy + 76)]), fill=cols[i % len(cols)],
                   stroke=OUTLINE, sw=6))


def bg_fairground(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.bands(0, 0, BG_W, BG_H, 0, 120, ["#ffd8eb", "#fff6fa"])))
    glow(d, r=680, op=0.8)
    bunting(d, 120, 60, 14, ["#ff7eb9", "#ffd45e", "#72c2ff", "#7fe0bd", "#c09cf5"])
    bunting(d, 330, 50, 12, ["#ffd45e", "#ff7eb9", "#7fe0bd", "#72c2ff"])
    # a stage floor and side curtains
    d.add(rect(-20, 1560, BG_W + 40, 400, fill=d.lin(0, 1560, 0, 1920, [(0, "#f4c07a"),
                                                                        (1, "#d9944e")]),
               stroke=OUTLINE, sw=10))
    for i in range(8):
        d.add(path(f"M{i * 200 - 80} 1920 L{i * 200 + 40} 1560", stroke="#c07f3f", sw=5, op=0.5))
    for s in (-1, 1):
        mx = (lambda x: x) if s < 0 else (lambda x: BG_W - x)
        dd = (f"M{mx(-20)} -20 H{mx(300)} Q{mx(150)} 700 {mx(236)} 1560 H{mx(-20)} Z")
        velvet = d.lin(mx(0), 0, mx(300), 0, [(0, "#d83c74"), (0.55, "#ff7aa8"),
                                              (1, "#ec557f")])
        d.add(path(dd, fill=velvet, stroke=OUTLINE, sw=10))
        for k in (90, 180):
            d.add(path(f"M{mx(k)} 0 Q{mx(k - 40)} 700 {mx(k + 30)} 1560", stroke="#a8285c",
                       sw=5, op=0.35))
        d.add(path(f"M{mx(-20)} 980 Q{mx(120)} 1040 {mx(196)} 960", stroke="#ffd45e", sw=22))
        d.add(path(f"M{mx(-20)} 980 Q{mx(120)} 1040 {mx(196)} 960", stroke=OUTLINE, sw=4,
                   op=0.5))
        d.add(circle(mx(200), 960, 24, fill="#ffd45e", stroke=OUTLINE, sw=7))
    for (x, y) in [(380, 560), (1060, 560), (300, 1300), (1140, 1300)]:
        d.add(sparkle(x, y, 26, "#fff5c4", OUTLINE, 4))
    return d


def bg_night(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, BG_H, [(0, "#4a3b8f"), (0.5, "#7d63c4"),
                                                            (1, "#c59ee6")])))
    glow(d, "#ffe9f6", 640, 0.55)
    # the moon
    d.add(circle(1150, 300, 120, fill="#fff5c4", stroke=OUTLINE, sw=10))
    d.add(circle(1200, 270, 104, fill="#5a47a0"))
    d.add(path("M1090 200 A110 110 0 0 0 1130 400", stroke=WHITE, sw=12, op=0.6))
    rnd = random.Random(11)
    for i in range(46):
        x, y = rnd.uniform(20, 1420), rnd.uniform(40, 1350)
        if (x - 720) ** 2 + (y - 860) ** 2 < 360 ** 2:
            continue
        r = rnd.uniform(8, 22)
        if i % 3 == 0:
            d.add(path(star_d(x, y, r * 1.4, r * 0.6), fill="#ffe07a", stroke=OUTLINE, sw=4))
        else:
            d.add(sparkle(x, y, r, WHITE, op=0.9))
    from svgkit import cloud
    cloud(d, 220, 1500, 360, outline="#a789d6", bottom="#eadcff")
    cloud(d, 1240, 1560, 380, outline="#a789d6", bottom="#eadcff", flip=True)
    hills(d, 1700, 40, 1.5, 0.3, "#f1e4ff", "#d8c4f4", "#a789d6", 8)
    return d


def bg_beach(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, 1200, [(0, "#8ecfff"), (1, "#e4f5ff")])))
    d.add(circle(1180, 260, 110, fill="#ffe07a", stroke=OUTLINE, sw=10))
    d.add(circle(1180, 260, 150, fill="#fff5c4", op=0.35))
    glow(d)
    from svgkit import cloud
    cloud(d, 280, 320, 300, outline="#b9d9f2")
    cloud(d, 860, 180, 220, outline="#b9d9f2", flip=True)
    # sea with waves, then sand
    d.add(rect(-20, 1240, BG_W + 40, 700, fill=d.lin(0, 1240, 0, 1500, [(0, "#5ab8f0"),
                                                                        (1, "#8fd8f8")]),
               stroke=OUTLINE, sw=10))
    for y in (1300, 1380):
        pts = [(x, y + 10 * math.sin(x / 50)) for x in range(-20, BG_W + 40, 20)]
        d.add(path(poly(pts, close=False), stroke=WHITE, sw=8, op=0.6))
    hills(d, 1520, 30, 1.0, 0.0, "#ffe9b8", "#f7d28a", OUTLINE)
    for (x, y, c) in [(180, 1700, "#ff8fb6"), (1260, 1760, "#c09cf5"), (420, 1820, "#ffd45e")]:
        d.add(path(star_d(x, y, 46, 22), fill=c, stroke=OUTLINE, sw=7))
    # a palm on the left edge
    d.add(path("M230 1560 Q196 1230 290 980", stroke=OUTLINE, sw=52))
    d.add(path("M230 1560 Q196 1230 290 980", stroke="#d9944e", sw=36))
    for y in range(1080, 1540, 70):
        d.add(path(f"M{f(206 + (1560 - y) * 0.05)} {y} q20 12 40 0", stroke="#b0733a", sw=6))
    for a in (-170, -125, -70, -25, 20):
        leaf(d, 290, 980, 240, a, "green", 9)
    for (x, y) in [(276, 1000), (306, 1004)]:
        d.add(circle(x, y, 20, fill="#a4794c", stroke=OUTLINE, sw=6))
    for (x, y) in [(560, 500), (900, 620), (300, 900), (1200, 900)]:
        d.add(sparkle(x, y, 20, WHITE, op=0.9))
    return d


def bg_rainbow(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, BG_H, [(0, "#bfe6ff"), (0.7, "#eef8ff"),
                                                            (1, "#fff")])))
    cols = ["#ff8fb6", "#ffb36b", "#ffe07a", "#8fe3a8", "#8fd0ff", "#c9a7f5"]
    for i, c in enumerate(cols):
        r = 780 - i * 60
        d.add(path(f"M{720 - r} 1500 A{r} {r} 0 0 1 {720 + r} 1500", stroke=c, sw=62))
    d.add(path("M-60 1500 A780 780 0 0 1 1500 1500", stroke=OUTLINE, sw=6, op=0.5))
    glow(d, r=560, op=0.8)
    from svgkit import cloud
    cloud(d, 80, 1440, 380, outline="#b9d9f2")
    cloud(d, 1360, 1440, 380, outline="#b9d9f2", flip=True)
    hills(d, 1600, 50, 1.2, 0.8, "#b6ec8c", "#8fd46a", OUTLINE)
    hills(d, 1760, 40, 2.0, 2.5, "#9fe07a", "#7cc242", OUTLINE)
    for i, x in enumerate(range(80, 1440, 150)):
        y = 1700 + 60 * math.sin(i * 1.7)
        c = ["pink", "yellow", "lilac", "blue"][i % 4]
        d.embed(petals_flower(5, 34, 50, c, "yellow", 26)(f"{prefix}f{i}"), x - 40, y - 40, 80, 80)
    return d


def bg_underwater(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, BG_H, [(0, "#8fe6f0"), (0.6, "#58b9e6"),
                                                            (1, "#3f93d6")])))
    for i in range(6):
        x = 200 + i * 220
        d.add(path(poly([(x, -10), (x + 90, -10), (x + 260, 1400), (x + 120, 1400)]), fill=WHITE,
                   op=0.08))
    glow(d, "#e8fbff", 620, 0.6)
    hills(d, 1700, 40, 1.3, 1.0, "#ffe9b8", "#f2cf96", OUTLINE)
    for (x, h, c) in [(100, 620, "#7fe0bd"), (220, 420, "#8fd46a"), (1330, 580, "#7fe0bd"),
                      (1220, 380, "#c09cf5")]:
        pts = [(x + 26 * math.sin(t / 40), 1730 - t) for t in range(0, h, 20)]
        d.add(path(poly(pts, close=False), stroke=OUTLINE, sw=44))
        d.add(path(poly(pts, close=False), stroke=c, sw=30))
    rnd = random.Random(5)
    for i in range(26):
        x, y = rnd.uniform(30, 1410), rnd.uniform(80, 1600)
        if (x - 720) ** 2 + (y - 860) ** 2 < 380 ** 2:
            continue
        r = rnd.uniform(12, 34)
        d.add(circle(x, y, r, fill=WHITE, stroke="#3f93d6", sw=4, op=0.5))
        d.add(circle(x - r * 0.35, y - r * 0.35, r * 0.25, fill=WHITE, op=0.9))
    # a friendly fish on each side
    for (x, y, s, c) in [(230, 1180, 1, "#ffd45e"), (1220, 1100, -1, "#ff8fb6")]:
        d.add(path(poly([(x - s * 60, y), (x - s * 110, y - 40), (x - s * 110, y + 40)]),
                   fill=c, stroke=OUTLINE, sw=8))
        d.add(ellipse(x, y, 76, 52, fill=c, stroke=OUTLINE, sw=9))
        d.add(circle(x + s * 34, y - 12, 10, fill=OUTLINE))
        d.add(circle(x + s * 31, y - 16, 4, fill=WHITE))
    for (x, y, c) in [(420, 1800, "#ff8fb6"), (1020, 1820, "#ffd45e")]:
        d.add(path(star_d(x, y, 50, 24), fill=c, stroke=OUTLINE, sw=7))
    return d


def snowflake(d, x, y, r, col=WHITE, op=0.95, w=None):
    w = w or max(3, r * 0.18)
    arms = []
    for i in range(6):
        a = i * math.pi / 3
        ex, ey = x + r * math.cos(a), y + r * math.sin(a)
        arms.append(f"M{f(x)} {f(y)} L{f(ex)} {f(ey)}")
        for side in (-1, 1):
            bx, by = x + r * 0.55 * math.cos(a), y + r * 0.55 * math.sin(a)
            b2 = a + side * 0.7
            arms.append(f"M{f(bx)} {f(by)} L{f(bx + r * 0.3 * math.cos(b2))} "
                        f"{f(by + r * 0.3 * math.sin(b2))}")
    d.add(path(" ".join(arms), stroke=col, sw=w, op=op))


def pine(d, x, base, h, col="#7fd6a8"):
    d.add(rect(x - 12, base - 40, 24, 46, rx=6, fill="#b57a4f", stroke=OUTLINE, sw=7))
    for k in range(3):
        w = h * (0.5 - k * 0.1)
        top = base - 30 - h * (0.34 + k * 0.28)
        bot = base - 30 - h * k * 0.26
        d.add(path(poly([(x, top), (x + w, bot), (x - w, bot)]), fill=col, stroke=OUTLINE,
                   sw=8))
        d.add(path(f"M{f(x - w + 14)} {f(bot - 6)} Q{f(x)} {f(bot + 8)} {f(x + w - 14)} "
                   f"{f(bot - 6)}", stroke=WHITE, sw=12))
    d.add(path(star_d(x, base - 30 - h * 0.9, 22, 10), fill="#ffd45e", stroke=OUTLINE, sw=5))


def bg_snow(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, BG_H, [(0, "#b8dcff"), (0.6, "#e6f4ff"),
                                                            (1, "#f7fbff")])))
    glow(d, r=640, op=0.8)
    from svgkit import cloud
    cloud(d, 230, 260, 280, outline="#b9d9f2")
    cloud(d, 1230, 200, 300, outline="#b9d9f2", flip=True)
    hills(d, 1480, 70, 1.3, 0.4, WHITE, "#e3f1ff", "#9cc6ec")
    pine(d, 150, 1540, 420)
    pine(d, 1300, 1520, 460, "#8fe3c3")
    pine(d, 1140, 1600, 300)
    # a snowman on the left, waving
    sx = 330
    d.add(circle(sx, 1560, 92, fill=WHITE, stroke="#9cc6ec", sw=9))
    d.add(circle(sx, 1420, 66, fill=WHITE, stroke="#9cc6ec", sw=9))
    d.add(rect(sx - 70, 1456, 140, 26, rx=13, fill="#ff7eb9", stroke=OUTLINE, sw=7))
    d.add(rect(sx + 20, 1470, 28, 70, rx=12, fill="#ff7eb9", stroke=OUTLINE, sw=7))
    eyes(d, sx, 1406, 22, 7)
    d.add(path(poly([(sx - 4, 1424), (sx + 44, 1434), (sx - 4, 1440)]), fill="#ffa53d",
               stroke=OUTLINE, sw=5))
    d.add(path(f"M{sx - 72} 1530 L{sx - 150} 1470", stroke=OUTLINE, sw=12))
    d.add(path(f"M{sx - 72} 1530 L{sx - 150} 1470", stroke="#b57a4f", sw=6))
    for y in (1530, 1580):
        d.add(circle(sx, y, 9, fill=OUTLINE))
    hills(d, 1700, 40, 2.1, 1.6, "#f4f9ff", "#dcecfb", "#9cc6ec")
    rnd = random.Random(21)
    for i in range(34):
        x, y = rnd.uniform(20, 1420), rnd.uniform(60, 1350)
        if (x - 720) ** 2 + (y - 860) ** 2 < 380 ** 2:
            continue
        snowflake(d, x, y, rnd.uniform(12, 28), WHITE if i % 3 else "#cfe6fb")
    return d


def planet(d, x, y, r, col, ring=None):
    base, light, dark = COLORS[col]
    if ring:
        d.add(ellipse(x, y, r * 1.8, r * 0.45, stroke=OUTLINE, sw=22,
                      extra=tr(-18, x, y)))
        d.add(ellipse(x, y, r * 1.8, r * 0.45, stroke=ring, sw=12, extra=tr(-18, x, y)))
    d.add(circle(x, y, r, fill=d.rad(x - r * 0.3, y - r * 0.4, r * 1.5,
                                     [(0, light), (0.55, base), (1, dark)]),
                 stroke=OUTLINE, sw=9))
    d.add(path(f"M{f(x - r * 0.9)} {f(y + r * 0.1)} Q{f(x)} {f(y + r * 0.4)} {f(x + r * 0.9)} "
               f"{f(y + r * 0.1)}", stroke=dark, sw=r * 0.14, op=0.5))
    if ring:
        # the ring's front half over the planet
        d.add(path(f"M{f(x - r * 1.71)} {f(y + r * 0.7)} A{f(r * 1.8)} {f(r * 0.45)} -18 0 0 "
                   f"{f(x + r * 1.71)} {f(y - r * 0.4)}", stroke=OUTLINE, sw=22))
        d.add(path(f"M{f(x - r * 1.71)} {f(y + r * 0.7)} A{f(r * 1.8)} {f(r * 0.45)} -18 0 0 "
                   f"{f(x + r * 1.71)} {f(y - r * 0.4)}", stroke=ring, sw=12))
    shine(d, x, y, r, 0.7)


def bg_space(prefix):
    d = Doc(BG_W, BG_H, prefix)
    d.add(rect(0, 0, BG_W, BG_H, fill=d.lin(0, 0, 0, BG_H, [(0, "#2f2a73"), (0.55, "#6a4fb8"),
                                                            (1, "#b48ce0")])))
    glow(d, "#f3e6ff", 640, 0.5)
    rnd = random.Random(8)
    for i in range(60):
        x, y = rnd.uniform(10, 1430), rnd.uniform(20, 1500)
        if (x - 720) ** 2 + (y - 860) ** 2 < 400 ** 2:
            continue
        if i % 4 == 0:
            d.add(sparkle(x, y, rnd.uniform(12, 24), "#fff5c4", op=0.95))
        else:
            d.add(circle(x, y, rnd.uniform(3, 6), fill=WHITE, op=0.8))
    planet(d, 1180, 330, 90, "pink", ring="#ffd45e")
    planet(d, 230, 560, 60, "mint")
    planet(d, 1290, 1180, 46, "yellow")
    # a comet with a soft tail
    d.add(path("M180 260 L420 140", stroke=WHITE, sw=26, op=0.25))
    d.add(path("M200 250 L420 140", stroke=WHITE, sw=10, op=0.6))
    d.add(path(star_d(180, 262, 30, 14), fill="#ffe07a", stroke=OUTLINE, sw=5))
    # the little moon the candy stands on
    hills(d, 1640, 50, 1.0, 2.2, "#e6d6ff", "#c8b0f0", OUTLINE)
    for (x, y, r) in [(200, 1760, 50), (560, 1820, 34), (1000, 1780, 44), (1300, 1860, 30),
                      (760, 1700, 24)]:
        d.add(ellipse(x, y, r, r * 0.5, fill="#b79de6", stroke=OUTLINE, sw=5))
        d.add(ellipse(x, y - r * 0.12, r * 0.7, r * 0.3, fill="#a387d8"))
    return d


BACKGROUNDS = [
    ("bg_candy_land", bg_candy_land), ("bg_fairground", bg_fairground), ("bg_night", bg_night),
    ("bg_beach", bg_beach), ("bg_rainbow", bg_rainbow), ("bg_underwater", bg_underwater),
    ("bg_snow", bg_snow), ("bg_space", bg_space),
]


# --------------------------------------------------------------------------------------------
# Menu: group buttons (base on/off with an icon over it), the top row and its arrows

GB = 180  # group button, base and icon share this frame


def group_base(on):
    def make(prefix):
        d = Doc(GB, GB, prefix)
        c = GB / 2
        if on:
            d.add(circle(c, c, 88, fill="#fff5c4", op=0.9))
            round_button(d, c, c - 1, 78, "#ff5fa8", "#ffc0dd", "#d93d86", 10, rim="#fff5c4")
            # twinkles on the rim say "this one"
            for (x, y, r) in [(150, 34, 15), (26, 146, 11)]:
                d.add(sparkle(x, y, r, "#fff5c4", OUTLINE, 3.5))
        else:
            round_button(d, c, c - 1, 74, "#f3ecff", WHITE, "#cdbcec", 9)
        return d
    return make


def icon_from(pieces, scale=0.62, at=None):
    """A group icon: one or more pieces of the group set on the button's frame."""
    def make(prefix):
        d = Doc(GB, GB, prefix)
        for i, (maker, x, y, s) in enumerate(pieces):
            p = maker(f"{prefix}{i}")
            d.embed(p, x - 100 * s, y - 100 * s, 200 * s, 200 * s)
        return d
    return make


def icon_bag(prefix):
    """A little candy standing in a clear blue bag, its bow kept inside the button."""
    d = Doc(GB, GB, prefix)
    k = 0.24
    bx, by = 90 - BAG_W * k / 2, 52
    puffs_outlined(d, [(66, 58, 20), (90, 48, 24), (114, 58, 20), (90, 66, 22)],
                   d.lin(60, 24, 120, 84, [(0, "#ffb3d6"), (1, "#aed8ff")]), OUTLINE, 6)
    d.embed(dict(BAGS)["bag_blue_stars"](f"{prefix}a"), bx, by, BAG_W * k, BAG_H * k)
    kb = 0.26
    d.embed(dict(BOWS)["bow_yellow"](f"{prefix}b"), bx + NECK[0] * k - KNOT[0] * kb,
            by + NECK[1] * k - KNOT[1] * kb, BOW_W * kb, BOW_H * kb)
    return d


def icon_bow(prefix):
    d = Doc(GB, GB, prefix)
    k = 0.44
    d.embed(dict(BOWS)["bow_red"](f"{prefix}a"), 90 - KNOT[0] * k, 78 - KNOT[1] * k,
            BOW_W * k, BOW_H * k)
    return d


def icon_background(prefix):
    d = Doc(GB, GB, prefix)
    d.add(f'<g transform="translate(90 90) scale(0.84) translate(-90 -90)">')
    d.add(rect(34, 40, 112, 100, rx=18, fill="#bfe6ff", stroke=OUTLINE, sw=8))
    d.add(circle(116, 72, 14, fill="#ffe07a", stroke=OUTLINE, sw=5))
    d.add(path("M38 118 Q70 88 96 112 Q118 96 142 114 V122 Q142 136 128 136 H52 Q38 136 38 122 Z",
               fill="#8fd46a", stroke=OUTLINE, sw=6))
    d.add(path("M52 74 Q58 64 66 72 Q74 62 82 72", stroke=WHITE, sw=6))
    d.add("</g>")
    return d


GROUP_ICONS = [
    ("icon_pearls", icon_from([(pearl("pink", False), 64, 108, 0.36), (pearl("blue", False), 118, 108, 0.36),
                               (pearl("gold", False), 91, 64, 0.36)])),
    ("icon_fruits_cakes", icon_from([(strawberry, 62, 98, 0.42), (cupcake, 112, 92, 0.52)])),
    ("icon_hearts_flowers", icon_from([(petals_flower(5, 34, 50, "pink", "yellow", 26), 116, 70, 0.4),
                                       (heart_piece(COLORS["red"]), 74, 104, 0.5)])),
    ("icon_bag", icon_bag),
    ("icon_bow", icon_bow),
    ("icon_toy", icon_from([(teddy, 90, 90, 0.6)])),
    ("icon_background", icon_background),
]


def row_frame(prefix):
    """The shelf the top row of pictures scrolls on: 820 x 200, the visible shelf 760 wide in
    the middle, so it stays whole with a margin on a 9:21 phone (823 across)."""
    d = Doc(820, 200, prefix)
    x0, w = 30, 760
    d.add(rect(x0, 16, w, 178, rx=60, fill="#d99cc6"))
    d.add(rect(x0, 8, w, 178, rx=60, fill=WHITE, stroke=OUTLINE, sw=10))
    inner = d.lin(0, 20, 0, 176, [(0, "#fde7f3"), (0.5, "#fff6fb"), (1, "#fde7f3")])
    d.add(rect(x0 + 18, 22, w - 36, 148, rx=46, fill=inner, stroke="#f0b4d6", sw=4))
    d.add(rect(x0 + 52, 14, w - 104, 8, rx=4, fill=WHITE, op=0.9))
    return d


def item_base(prefix):
    """Behind each picture in the top row, 140 x 140; the picture sits inside with 14 margin."""
    d = Doc(140, 140, prefix)
    d.add(rect(6, 10, 128, 124, rx=34, fill="#e7a9cf"))
    d.add(rect(6, 6, 128, 124, rx=34, fill=d.lin(0, 6, 0, 130, [(0, WHITE), (1, "#fbefff")]),
               stroke=OUTLINE, sw=7))
    d.add(rect(22, 14, 96, 10, rx=5, fill=WHITE, op=0.9))
    return d


def row_arrow(direction):
    def make(prefix):
        d = Doc(130, 130, prefix)
        round_button(d, 65, 64, 56, "#ffc53d", "#fff1b0", "#f09a22", 8)
        a = arrow_d(65 + direction * 2, 64, 34, direction)
        d.add(path(a, fill=OUTLINE, stroke=OUTLINE, sw=24))
        d.add(path(a, fill=WHITE, stroke=WHITE, sw=11))
        return d
    return make


MENU = [
    ("group_button_on", group_base(True)), ("group_button_off", group_base(False)),
] + GROUP_ICONS + [
    ("row_frame", row_frame), ("item_base", item_base),
    ("arrow_left", row_arrow(-1)), ("arrow_right", row_arrow(1)),
]


# --------------------------------------------------------------------------------------------
# Transform tool: a frame that stretches with the piece and its two handles

def transform_frame(prefix):
    """200 x 200, stretched to 150..230 square: a white dashed rounded square with a plum edge."""
    d = Doc(200, 200, prefix)
    d.add(rect(8, 8, 184, 184, rx=34, stroke=OUTLINE, sw=12, op=0.85,
               extra='stroke-dasharray="26 16"'))
    d.add(rect(8, 8, 184, 184, rx=34, stroke=WHITE, sw=6, extra='stroke-dasharray="26 16"'))
    return d


def handle_scale(prefix):
    """130 x 130: a blue button with two round arrows chasing each other (turn and size)."""
    d = Doc(130, 130, prefix)
    round_button(d, 65, 64, 56, "#4fb3f5", "#c9ebff", "#2f86cf", 9)
    cx, cy, r = 65, 64, 28
    for k in range(2):
        a0 = math.radians(200 + k * 180)
        a1 = math.radians(330 + k * 180)
        x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
        x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
        arc = f"M{f(x0)} {f(y0)} A{r} {r} 0 0 1 {f(x1)} {f(y1)}"
        tx, ty = -math.sin(a1), math.cos(a1)
        nx, ny = math.cos(a1), math.sin(a1)
        head = [(x1 + tx * 20, y1 + ty * 20), (x1 + nx * 15 - tx * 3, y1 + ny * 15 - ty * 3),
                (x1 - nx * 15 - tx * 3, y1 - ny * 15 - ty * 3)]
        for col, w, hw in [(OUTLINE, 24, 14), (WHITE, 11, 3)]:
            d.add(path(arc, stroke=col, sw=w))
            d.add(path(poly(head), fill=col, stroke=col, sw=hw))
    return d


def handle_delete(prefix):
    """130 x 130: a red button with a white cross."""
    d = Doc(130, 130, prefix)
    round_button(d, 65, 64, 56, "#ff4d5e", "#ffc2c9", "#d62c42", 9)
    for (a, b) in [((44, 43), (86, 85)), ((86, 43), (44, 85))]:
        ln = f"M{a[0]} {a[1]} L{b[0]} {b[1]}"
        d.add(path(ln, stroke=OUTLINE, sw=28))
    for (a, b) in [((44, 43), (86, 85)), ((86, 43), (44, 85))]:
        ln = f"M{a[0]} {a[1]} L{b[0]} {b[1]}"
        d.add(path(ln, stroke=WHITE, sw=14))
    return d


TRANSFORM = [("frame", transform_frame), ("handle_scale", handle_scale),
             ("handle_delete", handle_delete)]


# --------------------------------------------------------------------------------------------
# Mock-ups

def mock_sheet(name, items, cols=4, cell=230, size=200, back="#fff3f8"):
    """Pictures side by side; size is one number (square) or (w, h), cell likewise."""
    sw, sh = size if isinstance(size, tuple) else (size, size)
    cw, ch = cell if isinstance(cell, tuple) else (cell, cell)
    rows = (len(items) + cols - 1) // cols
    m = Doc(cols * cw, rows * ch, f"m{name}")
    m.add(rect(0, 0, cols * cw, rows * ch, fill=back))
    for i, (nm, make) in enumerate(items):
        x, y = (i % cols) * cw + (cw - sw) / 2, (i // cols) * ch + (ch - sh) / 2
        m.embed(fitted(nm, make(f"{name}{i}x")), x, y, sw, sh)
    return m


def import_svg(path_, prefix):
    """Another artist's committed picture as a Doc, its ids renamed so they cannot clash."""
    import re
    text = open(path_, encoding="utf-8").read()
    m = re.search(r'<svg[^>]*width="([0-9.]+)"[^>]*height="([0-9.]+)"[^>]*>', text)
    inner = text[m.end():text.rindex("</svg>")]
    inner = re.sub(r"<!--.*?-->", "", inner, flags=re.S)
    inner = inner.replace('id="', f'id="{prefix}').replace("url(#", f"url(#{prefix}")
    doc = Doc(float(m.group(1)), float(m.group(2)), prefix)
    doc.add(inner)
    return doc


WORKSHOP = os.environ.get("CANDY_WORKSHOP_ART",
                          os.path.join(ROOT, "assets", "art", "workshop"))


def candy_on_stick(m, cx, cy, shape, stick, prefix):
    """The candy as the workshop draws it (its body 560 across, centred on (cx, cy), the stick's
    top end 150 below), or a stand-in before the workshop's pictures exist."""
    body = os.path.join(WORKSHOP, "shape", f"body_magic_{shape}.svg")
    stk = os.path.join(WORKSHOP, "stick", f"stick_{stick:02d}.svg")
    if os.path.exists(body) and os.path.exists(stk):
        m.embed(import_svg(stk, f"{prefix}s"), cx - 48, cy + 150 - 14)
        m.embed(import_svg(body, f"{prefix}c"), cx - 280, cy - 280)
    else:
        cotton_candy(m, cx, cy - 20, 560, face=False, stick=0.8)


def mock_dressed(bg, bg_name, bag_make, bow_make, toys, shape=1, stick=1):
    """The decorating screen with a candy in its bag and bow, toys beside it."""
    m = Doc(1080, 1920, f"md{bg_name}")
    m.embed(bg(f"d{bg_name}a"), -180, 0)
    cx, cy = CANDY_AT[0] - 180, CANDY_AT[1]
    candy_on_stick(m, cx, cy, shape, stick, f"d{bg_name}k")
    for i, (make, x, y, s, a) in enumerate([(pearl("pink"), cx - 120, cy - 110, 150, 0),
                                            (strawberry, cx + 90, cy - 60, 160, 20),
                                            (heart_piece(COLORS["red"]), cx - 20, cy + 60, 140,
                                             -15)]):
        m.add(f'<g transform="rotate({a} {x} {y})">')
        m.embed(make(f"d{bg_name}p{i}"), x - s / 2, y - s / 2, s, s)
        m.add("</g>")
    bx, by = cx - BAG_W / 2, cy + BAG_TOP
    m.embed(bag_make(f"d{bg_name}b"), bx, by)
    m.embed(bow_make(f"d{bg_name}c"), bx + NECK[0] - KNOT[0], by + NECK[1] - KNOT[1])
    for i, (make, x, y, s, a) in enumerate(toys):
        p = make(f"d{bg_name}t{i}")
        m.add(f'<g transform="rotate({a} {x} {y})">')
        m.embed(p, x - s / 2, y - s / 2, s, s)
        m.add("</g>")
    return m


def mock_sizes():
    """Every piece at the smallest and largest size the frame gives, turned, on cotton."""
    items = PEARLS + FRUITS_CAKES + HEARTS_FLOWERS + TOYS
    cols = 8
    rows = (len(items) + cols - 1) // cols
    m = Doc(cols * 230, rows * 230, "msz")
    m.add(rect(0, 0, cols * 230, rows * 230, fill=m.lin(0, 0, cols * 230, 0, [
        (0, "#ffc2df"), (0.5, "#e4d4fb"), (1, "#bfe0ff")])))
    for i, (nm, make) in enumerate(items):
        cx, cy = (i % cols) * 230 + 115, (i // cols) * 230 + 115
        s = 130 if i % 2 else 210
        a = [0, 35, -60, 150, 90, -20][i % 6]
        m.add(f'<g transform="rotate({a} {cx} {cy})">')
        m.embed(fitted(nm, make(f"sz{i}x")), cx - s / 2, cy - s / 2, s, s)
        m.add("</g>")
    return m


def mock_menu():
    m = Doc(1080, 1920, "mmenu")
    m.embed(bg_candy_land("mna"), -180, 0)
    m.embed(row_frame("mnb"), 130, 40)
    m.embed(row_arrow(-1)("mnc"), 540 - 330 - 65, 75)
    m.embed(row_arrow(1)("mnd"), 540 + 330 - 65, 75)
    for i, (nm, make) in enumerate(PEARLS[:3]):
        x = 540 - 225 + i * 150
        m.embed(item_base(f"mne{i}"), x, 70)
        m.embed(make(f"mnf{i}"), x + 14, 84, 112, 112)
    cx, cy = 540, CANDY_AT[1]
    cotton_candy(m, cx, cy - 60, 620, face=False, stick=0.75)
    for i, (make, x, y, s, a) in enumerate([(pearl("pink"), 420, 700, 160, 0),
                                            (strawberry, 640, 760, 170, 20),
                                            (heart_piece(COLORS["red"]), 520, 920, 150, -15)]):
        m.add(f'<g transform="rotate({a} {x} {y})">')
        m.embed(make(f"mng{i}"), x - s / 2, y - s / 2, s, s)
        m.add("</g>")
    # the frame on the strawberry with its handles
    x, y, s = 640, 760, 190
    m.add(f'<g transform="rotate(20 {x} {y})">')
    m.embed(transform_frame("mnh"), x - s / 2, y - s / 2, s, s)
    m.embed(handle_scale("mni"), x + s / 2 - 65, y + s / 2 - 65)
    m.add("</g>")
    m.embed(handle_delete("mnj"), x - s * 0.72 - 65, y - s * 0.72 - 65)
    # the bottom menu
    for i, (nm, make) in enumerate(GROUP_ICONS[:3]):
        x = 540 + (i - 1) * 220 - GB / 2
        m.embed(group_base(i == 1)(f"mnk{i}"), x, 1680)
        m.embed(make(f"mnl{i}"), x, 1680)
    return m


def mock_menu2():
    m = Doc(1080, 1920, "mmenu2")
    m.add(rect(0, 0, 1080, 1920, fill="#fff3f8"))
    for i, (nm, make) in enumerate(GROUP_ICONS):
        x = 40 + (i % 4) * 250
        y = 100 + (i // 4) * 500
        m.embed(group_base(False)(f"mo{i}"), x, y)
        m.embed(make(f"mp{i}"), x, y)
        m.embed(group_base(True)(f"mq{i}"), x, y + 220)
        m.embed(make(f"mr{i}"), x, y + 220)
    return m


# --------------------------------------------------------------------------------------------

GROUPS = [("pearls", PEARLS), ("fruits_cakes", FRUITS_CAKES), ("hearts_flowers", HEARTS_FLOWERS),
          ("toys", TOYS), ("bags", BAGS), ("bows", BOWS), ("backgrounds", BACKGROUNDS),
          ("menu", MENU), ("transform", TRANSFORM)]


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as out:
        out.write(text)


# Pieces that reach their frame's edge are drawn a little smaller about their middle, so their
# outline keeps a few units of margin at every angle.
FIT = {"teddy": 0.9, "bunny": 0.9, "drum": 0.92, "penguin": 0.94, "robot": 0.93,
       "sailboat": 0.93, "cupcake": 0.95, "lollipop": 0.96, "tulip": 0.95, "balloon": 0.96,
       "dino": 0.95, "rocket": 0.96}


def fitted(name, doc):
    k = FIT.get(name)
    if k:
        doc.body.insert(0, f'<g transform="translate(100 100) scale({k}) translate(-100 -100)">')
        doc.add("</g>")
    return doc


def main():
    out = output_root(ROOT)
    art = os.path.join(out, "assets", "art", "decorating")
    mock = os.path.join(out, "tools", "art", "mockups")
    for folder, items in GROUPS:
        for i, (name, make) in enumerate(items):
            doc = fitted(name, make(f"{name[:2]}{i}"))
            write(os.path.join(art, folder, name + ".svg"),
                  doc.svg(f"{folder}/{name}, {f(doc.w)} x {f(doc.h)}"))
    mocks = {
        "decorating_pearls.svg": lambda: mock_sheet("sp", PEARLS),
        "decorating_fruits_cakes.svg": lambda: mock_sheet("sf", FRUITS_CAKES),
        "decorating_hearts_flowers.svg": lambda: mock_sheet("sh", HEARTS_FLOWERS),
        "decorating_toys.svg": lambda: mock_sheet("st", TOYS),
        "decorating_menu.svg": mock_menu,
        "decorating_sizes.svg": mock_sizes,
        "decorating_bags.svg": lambda: mock_sheet("sb", BAGS, 4, (320, 260), (300, 219),
                                                  "#c9b6e8"),
        "decorating_bows.svg": lambda: mock_sheet("sw", BOWS, 4, (340, 240), (320, 220)),
        "decorating_backgrounds.svg": lambda: mock_sheet("sg", BACKGROUNDS, 4, (380, 500),
                                                         (360, 480)),
        "decorating_tool.svg": lambda: mock_sheet("sx", MENU[9:] + TRANSFORM, 4, 240, 200),
        "decorating_groups.svg": mock_menu2,
    }
    for i, (bgname, bg) in enumerate(BACKGROUNDS):
        bagm = BAGS[i % len(BAGS)][1]
        bowm = BOWS[(i + 2) % len(BOWS)][1]
        toys = [(TOYS[(2 * i) % len(TOYS)][1], 230, 1330, 200, -8),
                (TOYS[(2 * i + 1) % len(TOYS)][1], 850, 1350, 180, 10)]
        mocks[f"decorating_dressed_{i + 1}.svg"] = (
            lambda bg=bg, n=bgname, a=bagm, b=bowm, t=toys, k=i: mock_dressed(
                bg, n, a, b, t, k % 4 + 1, (k * 5) % 12 + 1))
    for rel, make in mocks.items():
        write(os.path.join(mock, rel), make().svg("Mock-up: " + rel[:-4].replace("_", " ")))


if __name__ == "__main__":
    main()
