#!/usr/bin/python3
"""Draws the workshop's SVG art into assets/art/workshop and its screen mock-ups into
tools/art/mockups.

Like draw_shell_art.py this is the artist's drawing board: the SVG it writes is the art and is
committed; change the numbers here and redraw.

    /usr/bin/python3 tools/art/draw_workshop_art.py
    tools/art/render_all.sh build-art

The jar lettering is traced from Quicksand Bold with fontTools (python3-fonttools, from
scripts/setup), hence the system Python. Sizes are canvas units of the 1080 x 1920 canvas.
"""

import math
import os
import subprocess

import lettering
from draw_shell_art import scallop_band
from svgkit import (OUTLINE, Doc, circle, cloud, ellipse, f, heart_d, output_root, path, poly,
                    rect, sparkle)
from svgkit import (PINK, PINK_LIGHT, PINK_PALE, PINK_DEEP, BLUE, BLUE_LIGHT, BLUE_DEEP, LILAC,
                    LILAC_LIGHT, LILAC_DEEP, MINT, MINT_LIGHT, MINT_DEEP, YELLOW, YELLOW_LIGHT,
                    YELLOW_DEEP, CORAL, WHITE)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


RAINBOW = ["#ff8fb8", "#ffb36b", "#ffe27a", "#9fe8a8", "#8fd0ff", "#b9a2f5"]

# One row per flavour 1-12: name on the label, cream colour (the sugar in the jar), particle
# colour (the sugar grains, and the tint of the white cotton), lid colour, label colour.
# Flavour 4 is the magic rainbow flavour: its cream and cotton are drawn in rainbow colours.
FLAVORS = [
    ("Strawberry", "#ff8fbf", "#ff8cc0", "#ff5f9e", "#fff0f6"),
    ("Blueberry", "#7fb6ff", "#84b8ff", "#4f8fe8", "#eef5ff"),
    ("Lemon", "#ffe15c", "#ffe45e", "#f5b92e", "#fffbe6"),
    ("Magic", "#ffffff", "#ffffff", "#b48cf0", "#fff6fd"),
    ("Mint", "#7fe6bf", "#84e8c2", "#3fbf8f", "#ecfff7"),
    ("Orange", "#ffad5c", "#ffae61", "#f28a2e", "#fff4e8"),
    ("Grape", "#b896f5", "#bb9af5", "#8f63d9", "#f5efff"),
    ("Cherry", "#ff6b7f", "#ff6f82", "#e0435a", "#fff0f2"),
    ("Apple", "#b4e36a", "#b7e46f", "#7fbf3a", "#f6ffe9"),
    ("Vanilla", "#fff0c8", "#fff1cc", "#e8c27a", "#fffaf0"),
    ("Chocolate", "#c08a63", "#c48e68", "#8f5a3a", "#fff4ec"),
    ("Bubblegum", "#ff9cf0", "#ff9ff0", "#e35fd0", "#fff0fd"),
]


# The lettering in each of the game's languages (game/ui/language.h, in its order), flavour 1-12.
# English first; a long name is drawn smaller to fit its label.
LANGUAGES = ["en", "es", "fr", "de", "it", "pt"]
FLAVOR_NAMES = {
    "en": [f[0] for f in FLAVORS],
    "es": ["Fresa", "Arándano", "Limón", "Magia", "Menta", "Naranja", "Uva", "Cereza", "Manzana",
           "Vainilla", "Chocolate", "Chicle"],
    "fr": ["Fraise", "Myrtille", "Citron", "Magie", "Menthe", "Orange", "Raisin", "Cerise",
           "Pomme", "Vanille", "Chocolat", "Chewing-gum"],
    "de": ["Erdbeere", "Blaubeere", "Zitrone", "Magie", "Minze", "Orange", "Traube", "Kirsche",
           "Apfel", "Vanille", "Schokolade", "Kaugummi"],
    "it": ["Fragola", "Mirtillo", "Limone", "Magia", "Menta", "Arancia", "Uva", "Ciliegia", "Mela",
           "Vaniglia", "Cioccolato", "Chewing gum"],
    "pt": ["Morango", "Mirtilo", "Limão", "Magia", "Hortelã", "Laranja", "Uva", "Cereja", "Maçã",
           "Baunilha", "Chocolate", "Chiclete"],
}


def mix(a, b, t):
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(pa, pb))


def shade_of(c, t=0.3):
    return mix(c, "#6b2f63", t)


def light_of(c, t=0.55):
    return mix(c, WHITE, t)


def arc_d(cx, cy, r, a0, a1):
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    large = 1 if abs(a1 - a0) > math.pi else 0
    sweep = 1 if a1 > a0 else 0
    return f"M{f(x0)} {f(y0)} A{f(r)} {f(r)} 0 {large} {sweep} {f(x1)} {f(y1)}"


def ring_d(cx, cy, r0, r1):
    """A ring between radii r0 < r1, for fill-rule evenodd."""
    def full(r):
        return (f"M{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 1 0 {f(cx + r)} {f(cy)} "
                f"A{f(r)} {f(r)} 0 1 0 {f(cx - r)} {f(cy)} Z")
    return full(r1) + " " + full(r0)


def glossy_panel(d, x, y, w, h, rx, fill, ow=10, lip=None):
    if lip:
        d.add(rect(x, y + 10, w, h, rx=rx, fill=lip, stroke=OUTLINE, sw=ow))
    d.add(rect(x, y, w, h, rx=rx, fill=fill, stroke=OUTLINE, sw=ow))
    d.add(rect(x + rx * 0.6, y + ow * 1.2, w - rx * 1.2, max(8, h * 0.05), rx=max(4, h * 0.025),
               fill=WHITE, op=0.55))


# --------------------------------------------------------------------------------------------
# Cotton shapes: each is a filled outline with a row of round puffs along it, so every edge
# reads as fluffy cotton. Coordinates in units of the shape's half size, centred on 0.

def heart_pts(n=64):
    pts = []
    for i in range(n):
        t = i * 2 * math.pi / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x / 17.0, (y + 2.5) / 17.0))
    return [pts]


def star_pts():
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 0.94 if i % 2 == 0 else 0.5
        pts.append((r * math.cos(a), r * math.sin(a) + 0.08))
    return [densify(pts, 0.06)]


def cloud_pts():
    # a cloud: three round domes on top of a flat, rounded bottom
    domes = [(-0.56, 0.1, 0.32), (-0.02, -0.24, 0.48), (0.54, 0.02, 0.35)]
    base = rounded_rect_pts(-0.86, 0.2, 0.86, 0.54, 0.2)
    return [circle_pts(x, y, r, 32) for (x, y, r) in domes] + [base]


def rounded_rect_pts(x0, y0, x1, y1, r):
    pts = []
    for (cx, cy, a0) in [(x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180),
                         (x1 - r, y0 + r, 270)]:
        for k in range(7):
            a = math.radians(a0 + k * 15)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return densify(pts, 0.08)


def bunny_pts():
    head = circle_pts(0, 0.3, 0.62, 48)
    ears = [ellipse_pts(-0.34, -0.45, 0.18, 0.46, -0.3, 32),
            ellipse_pts(0.34, -0.45, 0.18, 0.46, 0.3, 32)]
    cheeks = [circle_pts(-0.42, 0.55, 0.3, 24), circle_pts(0.42, 0.55, 0.3, 24)]
    return ears + [head] + cheeks


def circle_pts(cx, cy, r, n):
    return [(cx + r * math.cos(i * 2 * math.pi / n), cy + r * math.sin(i * 2 * math.pi / n))
            for i in range(n)]


def ellipse_pts(cx, cy, rx, ry, rot, n):
    out = []
    for i in range(n):
        t = i * 2 * math.pi / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + x * math.cos(rot) - y * math.sin(rot),
                    cy + x * math.sin(rot) + y * math.cos(rot)))
    return out


def densify(pts, step):
    out = []
    for i, (x0, y0) in enumerate(pts):
        x1, y1 = pts[(i + 1) % len(pts)]
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / step))
        for k in range(n):
            out.append((x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n))
    return out


SHAPES = [("cloud", cloud_pts), ("heart", heart_pts), ("star", star_pts), ("bunny", bunny_pts)]


def bumps_along(loop, spacing):
    """Evenly spaced points along a closed polyline."""
    per = []
    total = 0.0
    for i, (x0, y0) in enumerate(loop):
        x1, y1 = loop[(i + 1) % len(loop)]
        seg = math.hypot(x1 - x0, y1 - y0)
        per.append(seg)
        total += seg
    n = max(6, int(total / spacing))
    out, i, acc = [], 0, 0.0
    for k in range(n):
        target = k * total / n
        while acc + per[i] < target:
            acc += per[i]
            i += 1
        t = (target - acc) / per[i] if per[i] else 0
        x0, y0 = loop[i]
        x1, y1 = loop[(i + 1) % len(loop)]
        out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    return out


def cotton_shape(d, kind, cx, cy, s, fill, ow, puff=0.1, lumps=True, creases=True,
                 crease_col="#9a7fb8", seed=0):
    """The cotton body of one shape, s = half its size, filled with `fill` (a colour or a
    gradient shared by every piece so shading runs across the whole body)."""
    loops = dict(SHAPES)[kind]()
    loops = [[(cx + x * s, cy + y * s) for (x, y) in lp] for lp in loops]
    r = puff * s * (0.7 if kind == "cloud" else 1.0)
    puffs = []
    for k, lp in enumerate(loops):
        for j, (x, y) in enumerate(bumps_along(lp, r * 1.25)):
            rr = r * (0.92 + 0.16 * math.sin(j * 2.3 + k + seed))
            puffs.append((x, y, rr))
    for (x, y, rr) in puffs:
        d.add(circle(x, y, rr + ow / 2, fill=OUTLINE))
    for lp in loops:
        d.add(path(poly(lp), fill=OUTLINE, stroke=OUTLINE, sw=ow))
    for lp in loops:
        d.add(path(poly(lp), fill=fill))
    for (x, y, rr) in puffs:
        d.add(circle(x, y, rr, fill=fill))
    if lumps:
        lump = d.rad_box([(0, WHITE, 0.75), (0.55, WHITE, 0.2), (1, WHITE, 0)])
        for (x, y, rr) in puffs[::2]:
            d.add(circle(x - rr * 0.25, y - rr * 0.3, rr * 0.8, fill=lump))
    if creases:
        # lumps inside the body, as in the logo's candy: a soft crease under each lump and a
        # light top, so the inside reads as heaped cotton rather than a flat fill
        inner = []
        step = {"star": 0.34, "bunny": 0.4}.get(kind, 0.42)
        margin = step * 0.48
        row = 0
        y = -1.0
        while y <= 1.0:
            x = -1.0 + (step / 2 if row % 2 else 0)
            while x <= 1.0:
                jx = x + 0.08 * math.sin(row * 3.1 + x * 7.3 + seed)
                jy = y + 0.07 * math.cos(row * 1.7 + x * 5.1 + seed)
                probe = [(jx, jy), (jx + margin, jy), (jx - margin, jy), (jx, jy + margin),
                         (jx, jy - margin)]
                if all(any(inside(px, py, lp0) for lp0 in dict(SHAPES)[kind]()) for px, py in
                       probe):
                    inner.append((jx, jy))
                x += step
            y += step * 0.87
            row += 1
        lump = d.rad_box([(0, WHITE, 0.7), (0.6, WHITE, 0.18), (1, WHITE, 0)])
        for j, (x, y) in enumerate(inner):
            px, py = cx + x * s, cy + y * s
            rr = s * step * (0.48 + 0.1 * math.sin(j * 1.9 + seed))
            tilt = 25 * math.sin(j * 2.3 + 0.7)
            a0 = math.radians(30 + tilt + 12 * math.sin(j * 1.3))
            a1 = math.radians(150 + tilt - 12 * math.cos(j * 1.7))
            d.add(path(arc_d(px, py, rr, a0, a1), stroke=crease_col, sw=s * 0.03, op=0.22))
            d.add(circle(px - rr * 0.15, py - rr * 0.25, rr * 0.8, fill=lump))
        for (ox, oy, rr) in [(-0.3, -0.25, 0.07), (0.25, -0.1, 0.05), (0.0, 0.15, 0.06),
                             (-0.1, -0.45, 0.04)]:
            if any(inside(ox, oy, lp0) for lp0 in dict(SHAPES)[kind]()):
                d.add(ellipse(cx + ox * s, cy + oy * s, rr * s, rr * s * 0.65, fill=WHITE,
                              op=0.85))


def inside(x, y, loop):
    """Whether (x, y) lies inside the closed polyline (even-odd rule)."""
    hit = False
    n = len(loop)
    for i in range(n):
        x0, y0 = loop[i]
        x1, y1 = loop[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            if x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
    return hit


def inner_ears(d, cx, cy, s, col, op):
    for k in (-1, 1):
        x, y = cx + k * 0.34 * s, cy - 0.43 * s
        d.add(ellipse(x, y, 0.075 * s, 0.28 * s, fill=col, op=op,
                      extra=f'transform="rotate({f(k * 17)} {f(x)} {f(y)})"'))


def face(d, cx, cy, s):
    ey, ex = cy, 0.2 * s
    for k in (-1, 1):
        d.add(ellipse(cx + k * ex, ey, 0.065 * s, 0.09 * s, fill=OUTLINE))
        d.add(circle(cx + k * ex - 0.02 * s, ey - 0.035 * s, 0.026 * s, fill=WHITE))
        d.add(ellipse(cx + k * 0.36 * s, cy + 0.14 * s, 0.085 * s, 0.05 * s, fill="#ff6fae",
                      op=0.5))
    my = cy + 0.1 * s
    d.add(path(f"M{f(cx - 0.11 * s)} {f(my)} Q{f(cx)} {f(my + 0.14 * s)} {f(cx + 0.11 * s)} "
               f"{f(my)}", stroke=OUTLINE, sw=0.045 * s))


# --------------------------------------------------------------------------------------------
# Shape screen

SHAPE_COLORS = [  # icon colours: light, mid, the shape's accent
    ("#e3f3ff", "#a9dbff", "#5aa9e6"),  # cloud, sky blue
    ("#ffe3f0", "#ff9cc9", "#e8508f"),  # heart, pink
    ("#fff6cc", "#ffd96b", "#f4a93a"),  # star, sunny yellow
    ("#f1e8ff", "#cdb3f7", "#a07fe0"),  # bunny, lilac
]


def shape_icon(i, prefix):
    """The shape as a little cotton candy on a stick, with a smile: what flies to the middle."""
    kind = SHAPES[i][0]
    light, mid, deep = SHAPE_COLORS[i]
    d = Doc(280, 280, prefix)
    # the stick
    stripes = d.bands(128, 190, 152, 272, 60, 14, [WHITE, deep])
    d.add(rect(128, 180, 24, 92, rx=12, fill=stripes, stroke=OUTLINE, sw=6))
    body = d.lin(0, 30, 0, 220, [(0, light), (0.45, mid), (1, shade_of(mid, 0.12))])
    cy = 118 if kind != "bunny" else 124
    cotton_shape(d, kind, 140, cy, 96, body, 8, puff=0.16, creases=False)
    if kind == "bunny":
        inner_ears(d, 140, cy, 96, "#ffb3d6", 0.9)
    face(d, 140, cy + (22 if kind == "bunny" else 8), 78)
    return d


def shape_button(prefix="sbtn"):
    """The base of a shape button: a round cushion; the icon lies on it, same centre."""
    d = Doc(340, 340, prefix)
    d.add(circle(170, 178, 158, fill="#e59ac7", stroke=OUTLINE, sw=10))
    body = d.rad(140, 120, 200, [(0, WHITE), (0.7, "#fff3fa"), (1, "#ffd6ec")])
    d.add(circle(170, 168, 158, fill=body, stroke=OUTLINE, sw=10))
    d.add(circle(170, 168, 134, stroke="#ffb6da", sw=8, op=0.8))
    d.add(path(arc_d(170, 168, 140, math.radians(200), math.radians(290)), stroke=WHITE, sw=14,
               op=0.9))
    for k in range(12):
        a = k * math.pi / 6
        d.add(circle(170 + 146 * math.cos(a), 168 + 146 * math.sin(a), 5, fill="#ffb6da"))
    return d


def shape_shelf(prefix="ssh"):
    """The board behind the four shape buttons (2 x 2), 800 x 900."""
    d = Doc(800, 900, prefix)
    glossy_panel(d, 10, 30, 780, 850, 70, "#ff9cc9", ow=12, lip="#d9508f")
    inner = d.lin(0, 80, 0, 840, [(0, "#fff7fb"), (1, "#ffe6f2")])
    d.add(rect(40, 66, 720, 780, rx=48, fill=inner, stroke=OUTLINE, sw=6))
    # soft polka dots on the board
    for (x, y) in [(120, 140), (680, 150), (400, 455), (110, 760), (690, 770), (400, 120),
                   (110, 455), (690, 455), (400, 790)]:
        d.add(circle(x, y, 22, fill="#ffd1e7", op=0.7))
    # bulbs along the pink frame
    for k in range(9):
        x = 90 + k * 620 / 8
        for y in (46, 866):
            d.add(circle(x, y, 8, fill=YELLOW_LIGHT, stroke="#b8477e", sw=3))
    for y in range(150, 800, 110):
        for x in (25, 775):
            d.add(circle(x, y, 8, fill=YELLOW_LIGHT, stroke="#b8477e", sw=3))
    return d


def shape_body(i, magic, prefix):
    """The cotton body a full stick carries: 560 x 560, white (tinted by the game) or rainbow."""
    kind = SHAPES[i][0]
    d = Doc(560, 560, prefix)
    if magic:
        fill = d.lin(60, 60, 500, 500, [(0, RAINBOW[0]), (0.2, RAINBOW[1]), (0.4, RAINBOW[2]),
                                        (0.6, RAINBOW[3]), (0.8, RAINBOW[4]), (1, RAINBOW[5])])
    else:
        fill = d.lin(0, 40, 0, 520, [(0, WHITE), (0.5, "#fbf8fc"), (1, "#e2d9ea")])
    cy = 280 if kind != "bunny" else 290
    cotton_shape(d, kind, 280, cy, 226, fill, 11, puff=0.15,
                 crease_col=("#8f63d9" if magic else "#9a7fb8"))
    if kind == "bunny":
        inner_ears(d, 280, cy, 226, "#ffffff" if magic else "#cdbfdc", 0.6)
    if magic:
        for (x, y, r) in [(170, 180, 18), (380, 230, 14), (250, 380, 16), (340, 130, 11)]:
            d.add(sparkle(x, y, r, WHITE, op=0.95))
    return d


# --------------------------------------------------------------------------------------------
# Stick screen

def stick(i, prefix):
    """Stick i (0-11), 96 x 520: the top end carries the cotton, the handle end is below."""
    d = Doc(96, 520, prefix)
    x0, w, top, bot = 30, 36, 14, 470
    ow = 7
    kinds = [
        ("spiral", [WHITE, PINK]),
        ("spiral", [WHITE, BLUE_DEEP]),
        ("dots", [YELLOW, WHITE]),
        ("rainbow", RAINBOW),
        ("rings", [MINT, WHITE]),
        ("wood", ["#f3c98f", "#e0a862"]),
        ("star", [LILAC, WHITE]),
        ("cane", [WHITE, CORAL]),
        ("heart", [PINK_LIGHT, PINK_DEEP]),
        ("lolly", ["#ffb36b", WHITE]),
        ("ball", [BLUE, WHITE]),
        ("flower", [MINT_LIGHT, "#ff9cc9"]),
    ]
    kind, cols = kinds[i]
    if kind in ("spiral", "cane"):
        fill = d.bands(x0, top, x0 + w, bot, 60, 20 if kind == "spiral" else 30, cols)
    elif kind == "rainbow":
        fill = d.stripes(0, top, 0, bot, cols, 12)
    elif kind == "rings":
        fill = d.stripes(0, top, 0, bot, cols + [cols[0], MINT_DEEP], 16)
    elif kind == "wood":
        fill = d.lin(x0, 0, x0 + w, 0, [(0, cols[1]), (0.4, cols[0]), (1, cols[1])])
    elif kind == "lolly":
        fill = d.stripes(x0, 0, x0 + w, 0, [cols[0], "#ffd0a0", cols[0]], 3)
    else:
        fill = d.lin(x0, 0, x0 + w, 0, [(0, cols[0]), (0.5, light_of(cols[0], 0.35)),
                                       (1, cols[0])])
    d.add(rect(x0, top, w, bot - top, rx=w / 2, fill=fill, stroke=OUTLINE, sw=ow))
    if kind == "dots":
        for k, y in enumerate(range(50, bot - 20, 44)):
            d.add(circle(x0 + (12 if k % 2 else 24), y, 7, fill=WHITE))
    if kind == "star":
        for k, y in enumerate(range(60, bot - 60, 56)):
            d.add(sparkle(x0 + w / 2 + (5 if k % 2 else -5), y, 11, WHITE))
    if kind == "heart":
        for k, y in enumerate(range(56, bot - 60, 52)):
            d.add(path(heart_d(x0 + w / 2 + (5 if k % 2 else -5), y, 8), fill=PINK_DEEP))
    if kind == "ball":
        for y in range(50, bot - 40, 46):
            d.add(rect(x0 + 3, y, w - 6, 9, rx=4.5, fill=WHITE, op=0.9))
    if kind == "flower":
        for k, y in enumerate(range(54, bot - 60, 40)):
            d.add(circle(x0 + (12 if k % 2 else 24), y, 6, fill="#ff9cc9"))
    if kind == "wood":
        for y in (120, 260, 380):
            d.add(path(f"M{x0 + 10} {y} q6 18 0 36", stroke="#c98a4a", sw=4, op=0.7))
    # shine along the left side
    d.add(rect(x0 + 6, top + 16, 8, bot - top - 40, rx=4, fill=WHITE, op=0.5))
    # handle ends
    hx, hy = 48, 472
    if kind == "star":
        d.add(path(star_d(hx, hy, 44, 20), fill=YELLOW, stroke=OUTLINE, sw=ow))
        d.add(circle(hx - 10, hy - 10, 6, fill=WHITE, op=0.8))
    elif kind == "heart":
        d.add(path(heart_d(hx, hy - 4, 34), fill=PINK_DEEP, stroke=OUTLINE, sw=ow))
        d.add(circle(hx - 12, hy - 16, 6, fill=WHITE, op=0.8))
    elif kind == "ball":
        d.add(circle(hx, hy, 30, fill=BLUE_DEEP, stroke=OUTLINE, sw=ow))
        d.add(circle(hx - 10, hy - 10, 9, fill=WHITE, op=0.7))
    elif kind == "flower":
        for k in range(6):
            a = k * math.pi / 3
            d.add(circle(hx + 22 * math.cos(a), hy + 22 * math.sin(a), 16, fill="#ff9cc9",
                         stroke=OUTLINE, sw=ow))
        for k in range(6):
            a = k * math.pi / 3
            d.add(circle(hx + 22 * math.cos(a), hy + 22 * math.sin(a), 16, fill="#ff9cc9"))
        d.add(circle(hx, hy, 15, fill=YELLOW, stroke=OUTLINE, sw=5))
    elif kind == "cane":
        d.add(rect(x0 - 6, bot - 30, w + 12, 34, rx=14, fill=CORAL, stroke=OUTLINE, sw=ow))
    elif kind == "lolly":
        d.add(circle(hx, hy - 4, 40, fill=WHITE, stroke=OUTLINE, sw=ow))
        sp = []
        for j in range(60):
            t = j / 59
            a = t * 3.2 * math.pi
            sp.append((hx + 34 * t * math.cos(a), hy - 4 + 34 * t * math.sin(a)))
        d.add(path("M" + " L".join(f"{f(x)} {f(y)}" for x, y in sp), stroke="#ff8a3d", sw=9))
        d.add(circle(hx - 14, hy - 18, 6, fill=WHITE, op=0.9))
    elif kind == "rainbow":
        d.add(circle(hx, hy, 26, fill=WHITE, stroke=OUTLINE, sw=ow))
        d.add(path(sparkle_path(hx, hy, 20), fill=YELLOW))
    return d


def star_d(x, y, ro, ri, rot=0.0):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + rot + k * math.pi / 5
        r = ro if k % 2 == 0 else ri
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    return poly(pts)


def sparkle_path(x, y, r):
    from svgkit import sparkle_d
    return sparkle_d(x, y, r)


def stick_slot(prefix="sslot"):
    """A stick's button: a rounded slot card, 120 x 440, the stick stands in its middle."""
    d = Doc(120, 440, prefix)
    body = d.lin(0, 0, 0, 440, [(0, "#fffafc"), (1, "#ffe9f4")])
    d.add(rect(6, 6, 108, 428, rx=40, fill=body, stroke="#f3b7d6", sw=6))
    d.add(rect(18, 16, 84, 20, rx=10, fill=WHITE, op=0.8))
    return d


# The rack holds three rows of four: a small finger needs 2 mm between two sticks' areas, and
# six abreast leave no room for it on a narrow phone.
STICK_RACK_H = 1520
STICK_LEDGES = (478, 948, 1418)  # the ledges' top edges; a row's slots stand on its ledge


def stick_shelf(prefix="stsh"):
    """The rack for 12 sticks, 3 rows of 4: 820 x 1520."""
    d = Doc(820, STICK_RACK_H, prefix)
    glossy_panel(d, 10, 20, 800, STICK_RACK_H - 40, 70, "#9fd9ff", ow=12, lip="#5aa9e6")
    inner = d.lin(0, 60, 0, STICK_RACK_H - 60, [(0, "#f4fbff"), (1, "#dff1ff")])
    d.add(rect(40, 56, 740, STICK_RACK_H - 110, rx=48, fill=inner, stroke=OUTLINE, sw=6))
    # three wooden-candy ledges the rows stand on
    for y in STICK_LEDGES:
        d.add(rect(30, y, 760, 40, rx=20, fill="#ffc2df", stroke=OUTLINE, sw=8))
        d.add(rect(50, y + 6, 720, 9, rx=4.5, fill=WHITE, op=0.6))
    dots = [(90, 110), (730, 120)]
    for y in STICK_LEDGES[:2]:
        dots += [(90, y + 62), (410, y + 62), (730, y + 62)]
    for (x, y) in dots:
        d.add(circle(x, y, 16, fill="#c9e8ff", op=0.8))
    return d


# --------------------------------------------------------------------------------------------
# Flavour screen: jars in a 240 x 280 frame; the cream, label and lettering are separate
# pictures in the same frame (the lettering in its own, sized to the word) so the machine can
# take them over.

JAR_W, JAR_H = 240, 280
GLASS = (30, 70, 210, 270)  # x0, y0, x1, y1 of the glass body


def jar_glass_d(inset=0):
    x0, y0, x1, y1 = GLASS
    x0 += inset
    x1 -= inset
    y0 += inset
    y1 -= inset
    r = 44 - inset
    return (f"M{f(x0 + 18)} {f(y0)} H{f(x1 - 18)} Q{f(x1)} {f(y0)} {f(x1)} {f(y0 + 26)} "
            f"V{f(y1 - r)} Q{f(x1)} {f(y1)} {f(x1 - r)} {f(y1)} H{f(x0 + r)} "
            f"Q{f(x0)} {f(y1)} {f(x0)} {f(y1 - r)} V{f(y0 + 26)} Q{f(x0)} {f(y0)} "
            f"{f(x0 + 18)} {f(y0)} Z")


def jar(i, prefix):
    """The jar without its cream, label and lettering: back glass, lid and rim."""
    return jar_with_lid(FLAVORS[i][3], i == 3, prefix)


def machine_jar(prefix="jm"):
    """The machine's own sugar jar: the same glass with a sky-blue lid like the machine's post,
    so that any flavour's cream and label sit well in it."""
    return jar_with_lid("#8fd0ff", False, prefix)


def jar_with_lid(lid, magic, prefix):
    d = Doc(JAR_W, JAR_H, prefix)
    d.add(path(jar_glass_d(), fill="#f3fbff", stroke=OUTLINE, sw=9))
    d.add(path(jar_glass_d(8), fill="#e4f3fc", op=0.6))
    # lid: a rounded cap with a ribbed band
    d.add(rect(22, 50, 196, 30, rx=12, fill="#dcefff", stroke=OUTLINE, sw=8))
    lidfill = d.lin(0, 8, 0, 58, [(0, light_of(lid, 0.35)), (1, lid)])
    d.add(rect(34, 10, 172, 50, rx=20, fill=lidfill, stroke=OUTLINE, sw=9))
    d.add(rect(48, 18, 144, 10, rx=5, fill=WHITE, op=0.6))
    for x in range(56, 190, 20):
        d.add(rect(x, 34, 7, 18, rx=3.5, fill=shade_of(lid, 0.2), op=0.5))
    if magic:
        for (x, y, r) in [(38, 20, 12), (206, 26, 10)]:
            d.add(sparkle(x, y, r, YELLOW_LIGHT, OUTLINE, 4))
    return d


def jar_cream(i, prefix):
    """The sugar cream that fills the jar's glass, in the flavour's colour."""
    name, cream, part, lid, label = FLAVORS[i]
    d = Doc(JAR_W, JAR_H, prefix)
    x0, y0, x1, y1 = GLASS
    top = 118
    if i == 3:
        fill = d.stripes(0, top - 10, 0, y1, RAINBOW, 6)
    else:
        fill = d.lin(0, top, 0, y1, [(0, light_of(cream, 0.25)), (0.5, cream),
                                     (1, shade_of(cream, 0.12))])
    r = 36
    wave = (f"M{x0 + 9} {top + 8} Q{x0 + 40} {top - 12} {x0 + 70} {top + 4} "
            f"Q{x0 + 100} {top + 18} {x0 + 130} {top + 2} Q{x0 + 158} {top - 10} {x1 - 9} "
            f"{top + 6} V{y1 - r - 8} Q{x1 - 9} {y1 - 9} {x1 - r - 8} {y1 - 9} H{x0 + r + 8} "
            f"Q{x0 + 9} {y1 - 9} {x0 + 9} {y1 - r - 8} Z")
    d.add(path(wave, fill=fill))
    # sugar sparkle: little grains on the cream
    for (x, y) in [(60, 150), (92, 132), (150, 140), (180, 160), (70, 240), (170, 245),
                   (120, 250), (52, 200), (190, 205)]:
        d.add(circle(x, y, 4, fill=WHITE, op=0.75))
    d.add(path(f"M{x0 + 20} {top + 4} Q{x0 + 50} {top - 8} {x0 + 76} {top + 6}", stroke=WHITE,
               sw=6, op=0.6))
    return d


def jar_gloss(prefix="jgl"):
    """The glass's front shine, laid over the cream."""
    d = Doc(JAR_W, JAR_H, prefix)
    x0, y0, x1, y1 = GLASS
    d.add(rect(x0 + 12, y0 + 20, 14, y1 - y0 - 60, rx=7, fill=WHITE, op=0.6))
    d.add(rect(x1 - 26, y0 + 30, 8, 60, rx=4, fill=WHITE, op=0.45))
    d.add(path(jar_glass_d(), stroke=OUTLINE, sw=9))
    return d


LABEL_BOX = (50, 162, 190, 258)  # the label's rectangle in the jar frame
TEXT_CENTRE = (120, 226)  # the lettering's centre in the jar frame: descenders clear the border
TEXT_H = 36


def fruit(d, i, cx, cy, s):
    """The flavour's little picture on the label, about 2s across."""
    name, cream, part, lid, label = FLAVORS[i]
    ow = 5
    if name == "Strawberry":
        d.add(path(f"M{f(cx)} {f(cy + s)} C{f(cx - s * 1.2)} {f(cy + s * 0.2)} "
                   f"{f(cx - s)} {f(cy - s * 0.7)} {f(cx)} {f(cy - s * 0.6)} "
                   f"C{f(cx + s)} {f(cy - s * 0.7)} {f(cx + s * 1.2)} {f(cy + s * 0.2)} "
                   f"{f(cx)} {f(cy + s)} Z", fill="#ff5f7e", stroke=OUTLINE, sw=ow))
        for (x, y) in [(-0.35, -0.1), (0.3, -0.15), (0, 0.25), (-0.2, 0.5), (0.25, 0.45)]:
            d.add(ellipse(cx + x * s, cy + y * s, 2.5, 3.5, fill=YELLOW_LIGHT))
        d.add(path(star_d(cx, cy - s * 0.65, s * 0.55, s * 0.25), fill="#6fd39a",
                   stroke=OUTLINE, sw=4))
    elif name == "Blueberry":
        for (x, y) in [(-0.45, 0.25), (0.45, 0.25), (0, -0.35)]:
            d.add(circle(cx + x * s, cy + y * s, s * 0.55, fill="#5b8ff0", stroke=OUTLINE, sw=ow))
            d.add(circle(cx + x * s - s * 0.18, cy + y * s - s * 0.18, s * 0.12, fill=WHITE,
                         op=0.7))
    elif name == "Lemon":
        d.add(ellipse(cx, cy, s * 1.05, s * 0.72, fill="#ffe14d", stroke=OUTLINE, sw=ow,
                      extra=f'transform="rotate(-20 {f(cx)} {f(cy)})"'))
        d.add(ellipse(cx - s * 0.35, cy - s * 0.15, s * 0.25, s * 0.12, fill=WHITE, op=0.7))
    elif name == "Magic":
        for k, c in enumerate(RAINBOW[:5]):
            r = s * (1.1 - k * 0.16)
            d.add(path(arc_d(cx, cy + s * 0.5, r, math.pi, 2 * math.pi), stroke=c,
                       sw=s * 0.17))
        d.add(path(star_d(cx, cy + s * 0.1, s * 0.45, s * 0.2), fill=YELLOW, stroke=OUTLINE,
                   sw=4))
    elif name == "Mint":
        for k in (-1, 1):
            d.add(ellipse(cx + k * s * 0.42, cy, s * 0.48, s * 0.85, fill="#5fd39e",
                          stroke=OUTLINE, sw=ow,
                          extra=f'transform="rotate({k * 35} {f(cx + k * s * 0.42)} {f(cy)})"'))
        d.add(path(f"M{f(cx)} {f(cy + s)} V{f(cy - s * 0.2)}", stroke=OUTLINE, sw=4))
    elif name == "Orange":
        d.add(circle(cx, cy, s * 0.95, fill="#ff9d3d", stroke=OUTLINE, sw=ow))
        d.add(circle(cx, cy, s * 0.7, fill="#ffc27a"))
        for k in range(6):
            a = k * math.pi / 3
            d.add(path(f"M{f(cx)} {f(cy)} L{f(cx + s * 0.7 * math.cos(a))} "
                       f"{f(cy + s * 0.7 * math.sin(a))}", stroke=WHITE, sw=3))
    elif name == "Grape":
        for (x, y) in [(-0.4, -0.4), (0.4, -0.4), (0, -0.35), (-0.22, 0.15), (0.22, 0.15),
                       (0, 0.62)]:
            d.add(circle(cx + x * s, cy + y * s, s * 0.36, fill="#9f6fe8", stroke=OUTLINE,
                         sw=4))
        d.add(ellipse(cx + s * 0.4, cy - s * 0.9, s * 0.35, s * 0.18, fill="#6fd39a",
                      stroke=OUTLINE, sw=4))
    elif name == "Cherry":
        d.add(path(f"M{f(cx - s * 0.45)} {f(cy + s * 0.3)} Q{f(cx - s * 0.2)} {f(cy - s * 0.6)} "
                   f"{f(cx + s * 0.3)} {f(cy - s)} Q{f(cx + s * 0.3)} {f(cy - s * 0.3)} "
                   f"{f(cx + s * 0.5)} {f(cy + s * 0.3)}", stroke="#4fa86a", sw=4))
        for x in (-0.45, 0.5):
            d.add(circle(cx + x * s, cy + s * 0.45, s * 0.45, fill="#ff3f5f", stroke=OUTLINE,
                         sw=ow))
            d.add(circle(cx + x * s - s * 0.15, cy + s * 0.3, s * 0.1, fill=WHITE, op=0.7))
    elif name == "Apple":
        d.add(path(f"M{f(cx)} {f(cy - s * 0.5)} C{f(cx - s * 1.3)} {f(cy - s * 1.0)} "
                   f"{f(cx - s * 1.1)} {f(cy + s)} {f(cx)} {f(cy + s * 0.9)} "
                   f"C{f(cx + s * 1.1)} {f(cy + s)} {f(cx + s * 1.3)} {f(cy - s * 1.0)} "
                   f"{f(cx)} {f(cy - s * 0.5)} Z", fill="#9ad64a", stroke=OUTLINE, sw=ow))
        d.add(ellipse(cx + s * 0.35, cy - s * 0.8, s * 0.3, s * 0.15, fill="#5fbf5f",
                      stroke=OUTLINE, sw=4))
    elif name == "Vanilla":
        for k in range(5):
            a = -math.pi / 2 + k * 2 * math.pi / 5
            d.add(ellipse(cx + s * 0.5 * math.cos(a), cy + s * 0.5 * math.sin(a), s * 0.42,
                          s * 0.3, fill="#fff6dc", stroke=OUTLINE, sw=4,
                          extra=f'transform="rotate({f(math.degrees(a))} '
                                f'{f(cx + s * 0.5 * math.cos(a))} '
                                f'{f(cy + s * 0.5 * math.sin(a))})"'))
        d.add(circle(cx, cy, s * 0.25, fill=YELLOW, stroke=OUTLINE, sw=4))
    elif name == "Chocolate":
        d.add(rect(cx - s, cy - s * 0.7, 2 * s, 1.4 * s, rx=s * 0.2, fill="#9a6240",
                   stroke=OUTLINE, sw=ow))
        for (x, y) in [(-0.5, -0.35), (0.5, -0.35), (-0.5, 0.35), (0.5, 0.35), (0, -0.35),
                       (0, 0.35)]:
            pass
        d.add(path(f"M{f(cx)} {f(cy - s * 0.7)} V{f(cy + s * 0.7)} M{f(cx - s)} {f(cy)} "
                   f"H{f(cx + s)}", stroke="#6e3f26", sw=3))
        d.add(rect(cx - s * 0.8, cy - s * 0.55, s * 0.5, s * 0.15, rx=3, fill=WHITE, op=0.35))
    elif name == "Bubblegum":
        d.add(circle(cx, cy, s * 0.95, fill="#ff8fe6", stroke=OUTLINE, sw=ow))
        d.add(circle(cx - s * 0.3, cy - s * 0.3, s * 0.25, fill=WHITE, op=0.7))


# Each flavour's own pattern, so that flavours differ by more than their colour (for children
# who see colours differently): drawn on the label under the picture, and lightly in the cotton.
PATTERNS = ["dots", "waves", "stripes", "bands", "checks", "zigzag", "rings", "hearts", "grid",
            "stars", "diamonds", "crosses"]
PATTERN_BOX = (59, 171, 181, 249)  # inside the label's inner border


def clip_segment(x0, y0, x1, y1, box):
    """The part of a segment inside the box (Liang-Barsky), or None."""
    bx0, by0, bx1, by1 = box
    dx, dy = x1 - x0, y1 - y0
    t0, t1 = 0.0, 1.0
    for p_, q_ in ((-dx, x0 - bx0), (dx, bx1 - x0), (-dy, y0 - by0), (dy, by1 - y0)):
        if p_ == 0:
            if q_ < 0:
                return None
            continue
        t = q_ / p_
        if p_ < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
    if t0 >= t1:
        return None
    return (x0 + dx * t0, y0 + dy * t0, x0 + dx * t1, y0 + dy * t1)


def polyline_in(points, box, inside=None):
    """A polyline cut to the box (and to where `inside(x, y)` holds, tested every few units),
    as one path of its inside pieces."""
    out = []
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        seg = clip_segment(ax, ay, bx, by, box)
        if not seg:
            continue
        if inside is None:
            out.append(f"M{f(seg[0])} {f(seg[1])} L{f(seg[2])} {f(seg[3])}")
            continue
        n = max(1, int(math.hypot(seg[2] - seg[0], seg[3] - seg[1]) / 4))
        run = None
        for k in range(n + 1):
            x = seg[0] + (seg[2] - seg[0]) * k / n
            y = seg[1] + (seg[3] - seg[1]) * k / n
            if inside(x, y):
                if run is None:
                    run = (x, y)
                last = (x, y)
            elif run is not None:
                if last != run:
                    out.append(f"M{f(run[0])} {f(run[1])} L{f(last[0])} {f(last[1])}")
                run = None
        if run is not None and last != run:
            out.append(f"M{f(run[0])} {f(run[1])} L{f(last[0])} {f(last[1])}")
    return " ".join(out)


def motif(d, kind, x, y, r, col, op):
    """One mark of a pattern made of separate marks, about 2r across, centred on (x, y)."""
    if kind == "dots":
        d.add(circle(x, y, r, fill=col, op=op))
    elif kind == "rings":
        d.add(circle(x, y, r * 0.75, stroke=col, sw=r * 0.5, op=op))
    elif kind == "hearts":
        d.add(path(heart_d(x, y, r * 0.8), fill=col, op=op))
    elif kind == "stars":
        d.add(path(star_d(x, y, r * 1.15, r * 0.5), fill=col, op=op))
    elif kind == "diamonds":
        d.add(path(f"M{f(x)} {f(y - r * 1.1)} L{f(x + r * 0.8)} {f(y)} L{f(x)} {f(y + r * 1.1)} "
                   f"L{f(x - r * 0.8)} {f(y)} Z", fill=col, op=op))
    elif kind == "crosses":
        d.add(path(f"M{f(x - r)} {f(y)} H{f(x + r)} M{f(x)} {f(y - r)} V{f(y + r)}", stroke=col,
                   sw=r * 0.75, op=op))


def pattern(d, kind, box, col, op, scale=1.0, inside=None):
    """The pattern `kind` filling the box (x0, y0, x1, y1), nothing drawn outside it (nor
    where `inside(x, y, r)` says a point and its surround of radius r are not inside)."""
    x0, y0, x1, y1 = box
    fits = inside or (lambda x, y, r: True)
    if kind in ("dots", "rings", "hearts", "stars", "diamonds", "crosses"):
        step = {"dots": 22, "rings": 26, "hearts": 26, "stars": 28, "diamonds": 25,
                "crosses": 20}[kind] * scale
        r = {"dots": 7, "rings": 7, "hearts": 8.5, "stars": 8.5, "diamonds": 10,
             "crosses": 7}[kind] * scale
        row = 0
        y = y0 + r * 1.2
        while y <= y1 - r * 1.1:
            x = x0 + r * 1.2 + (step / 2 if row % 2 else 0)
            while x <= x1 - r * 1.1:
                if fits(x, y, r * 1.2):
                    motif(d, kind, x, y, r, col, op)
                x += step
            y += step * 0.8
            row += 1
    elif kind == "stripes":
        w = 9 * scale
        parts = []
        for k in range(-12, 14):
            sx = x0 + k * 22 * scale
            parts.append(polyline_in([(sx, y1), (sx + (y1 - y0), y0)], box,
                                     inside and (lambda x, y: fits(x, y, w))))
        d.add(path(" ".join(parts), stroke=col, sw=w, op=op,
                   extra='stroke-linecap="butt"'))
    elif kind == "waves":
        parts = []
        y = y0 + 8 * scale
        while y < y1 - 4 * scale:
            pts = [(x0 + t * 2.0, y + 5 * scale * math.sin((x0 + t * 2.0) / (7 * scale)))
                   for t in range(int((x1 - x0) / 2) + 1)]
            parts.append(polyline_in(pts, box, inside and (lambda x, y: fits(x, y, 4 * scale))))
            y += 17 * scale
        d.add(path(" ".join(parts), stroke=col, sw=5 * scale, op=op))
    elif kind == "zigzag":
        parts = []
        y = y0 + 9 * scale
        while y < y1 - 6 * scale:
            pts = []
            x, up = x0, True
            while x <= x1 + 10 * scale:
                pts.append((x, y + (-6 if up else 6) * scale))
                x += 10 * scale
                up = not up
            parts.append(polyline_in(pts, box, inside and (lambda x, y: fits(x, y, 4 * scale))))
            y += 19 * scale
        d.add(path(" ".join(parts), stroke=col, sw=5 * scale, op=op,
                   extra='stroke-linejoin="miter"'))
    elif kind == "checks":
        c = 15 * scale
        ny = int((y1 - y0) // c)
        nx = int((x1 - x0) // c)
        ox = x0 + ((x1 - x0) - nx * c) / 2
        oy = y0 + ((y1 - y0) - ny * c) / 2
        for j in range(ny):
            for k in range(nx):
                if (j + k) % 2 == 0 and fits(ox + (k + 0.5) * c, oy + (j + 0.5) * c, c * 0.75):
                    d.add(rect(ox + k * c, oy + j * c, c, c, fill=col, op=op))
    elif kind == "grid":
        parts = []
        c = 16 * scale
        x = x0 + c / 2
        near = inside and (lambda px, py: fits(px, py, 3 * scale))
        while x < x1:
            parts.append(polyline_in([(x, y0), (x, y1)], box, near))
            x += c
        y = y0 + c / 2
        while y < y1:
            parts.append(polyline_in([(x0, y), (x1, y)], box, near))
            y += c
        d.add(path(" ".join(p_ for p_ in parts if p_), stroke=col, sw=4 * scale, op=op))
    elif kind == "bands":
        bw = (y1 - y0) / 6
        for k, cband in enumerate(RAINBOW):
            d.add(rect(x0, y0 + k * bw, x1 - x0, bw + 0.5, fill=cband, op=op))


COTTON_PATTERN = "#6b2f63"  # the marks in the cotton: plum, faint
COTTON_PATTERN_OP = 0.2


def inside_loops(loops):
    """Whether a point and its surround of radius r lie inside the union of closed loops."""
    def in_loop(lp, x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(lp, lp[1:] + lp[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    def inside(x, y, r):
        pts = [(x, y)] + [(x + r * math.cos(k * math.pi / 4), y + r * math.sin(k * math.pi / 4))
                          for k in range(8)]
        return all(any(in_loop(lp, px, py) for lp in loops) for (px, py) in pts)
    return inside


def shape_pattern(shape, i, prefix):
    """Flavour i's pattern, faint, over the cotton body of a shape (560 x 560, the body's
    frame): only inside the body, clear of its fluffy edge."""
    kind = SHAPES[shape][0]
    d = Doc(560, 560, prefix)
    cy = 280 if kind != "bunny" else 290
    s = 226
    loops = [[(280 + x * s, cy + y * s) for (x, y) in lp] for lp in dict(SHAPES)[kind]()]
    pattern(d, PATTERNS[i], (40, 40, 520, 520), COTTON_PATTERN, COTTON_PATTERN_OP, 2.6,
            inside_loops(loops))
    return d


def bowl_pattern(i, prefix):
    """Flavour i's pattern, faint, on the spun cotton in the bowl (the bowl's frame), inside
    the ring the cotton makes from its fourth stage on."""
    d = Doc(BOWL, BOWL, prefix)
    c = BOWL / 2
    r0, r1 = 130, 235

    def ring(x, y, r):
        dist = math.hypot(x - c, y - c)
        return dist - r >= r0 and dist + r <= r1
    pattern(d, PATTERNS[i], (c - r1, c - r1, c + r1, c + r1), COTTON_PATTERN, COTTON_PATTERN_OP,
            2.4, ring)
    return fit(d, BOWL_SHOWN)


def jar_label(i, prefix, patterned=False):
    """The label on the jar's front with the flavour's picture; the lettering goes below it.
    Patterned, the flavour's pattern lies on the label under the picture."""
    name, cream, part, lid, label = FLAVORS[i]
    d = Doc(JAR_W, JAR_H, prefix)
    x0, y0, x1, y1 = LABEL_BOX
    d.add(rect(x0, y0 + 5, x1 - x0, y1 - y0, rx=22, fill=shade_of(lid, 0.15)))
    if i == 3 and not patterned:
        fill = d.lin(x0, 0, x1, 0, [(0, "#ffe6f3"), (0.5, "#fff8e0"), (1, "#e6f3ff")])
    else:
        fill = label
    d.add(rect(x0, y0, x1 - x0, y1 - y0, rx=22, fill=fill, stroke=OUTLINE, sw=7))
    if patterned:
        if PATTERNS[i] == "bands":
            pattern(d, "bands", PATTERN_BOX, None, 0.9)
        else:
            pattern(d, PATTERNS[i], PATTERN_BOX, shade_of(lid, 0.4), 0.65)
    d.add(rect(x0 + 7, y0 + 7, x1 - x0 - 14, y1 - y0 - 14, rx=16, stroke=lid, sw=4, op=0.7))
    fruit(d, i, 120, 190, 17)
    return d


TEXT_MAX_W = 114  # the widest lettering that stays clear of the label's inner border


def jar_text(i, prefix, lang="en"):
    """The flavour's name, traced from Quicksand Bold; the picture is as wide as the word."""
    lid = FLAVORS[i][3]
    name = FLAVOR_NAMES[lang][i]
    size = 34
    dpath, width, asc, desc = lettering.word(name, size)
    scale = min(1.0, TEXT_MAX_W / width)
    cap = lettering.cap_height(size)
    pad = 4
    w = width * scale + 2 * pad
    h = TEXT_H
    d = Doc(round(w), h, prefix)
    # baseline so that the x-height sits in the middle
    base = h / 2 + cap * scale / 2
    col = shade_of(lid, 0.45) if i != 3 else "#8f63d9"
    d.add(f'<path transform="translate({f(pad)} {f(base)}) scale({f(scale)})" d="{dpath}" '
          f'fill="{col}" stroke="{WHITE}" stroke-width="{f(5 / scale)}" '
          f'stroke-linejoin="round"/>')
    d.add(f'<path transform="translate({f(pad)} {f(base)}) scale({f(scale)})" d="{dpath}" '
          f'fill="{col}"/>')
    return d, round(w), h


def flavor_shelf(prefix="fsh"):
    """The shelf for 12 jars, 3 across and 4 down: 820 x 1300."""
    d = Doc(820, 1300, prefix)
    glossy_panel(d, 10, 20, 800, 1260, 70, "#ffd36b", ow=12, lip=YELLOW_DEEP)
    inner = d.lin(0, 60, 0, 1240, [(0, "#fffdf3"), (1, "#fff1cc")])
    d.add(rect(40, 56, 740, 1190, rx=48, fill=inner, stroke=OUTLINE, sw=6))
    for y in (344, 634, 924, 1214):
        d.add(rect(30, y, 760, 36, rx=18, fill="#ffb0d4", stroke=OUTLINE, sw=8))
        d.add(rect(50, y + 6, 720, 8, rx=4, fill=WHITE, op=0.6))
    return d


# --------------------------------------------------------------------------------------------
# The machine: a body that stands at the foot of the screen, a round bowl seen from above that
# the game turns, a static rim laid over it, the on switch and a stand for the sugar jar.

BOWL = 680  # the bowl's drawing space; the pictures are 600 x 600 (BOWL_SHOWN)
BOWL_SHOWN = 600


def fit(d, size):
    """The same drawing in a size x size picture (drawn in BOWL units, shown smaller)."""
    out = Doc(size, size, d.prefix)
    out.defs = d.defs
    out.body = [f'<g transform="scale({f(size / d.w)})">'] + d.body + ["</g>"]
    return out


# Points of the machine's stand frame (1000 x 900), shared with the header's notes.
M_BOWL = (430, 480)  # the bowl's centre; the bowl is BOWL_SHOWN across
M_SWITCH = (790, 740)  # the on switch's centre
M_TRAY = (790, 200)  # the jar's bottom centre on its tray


def machine_body(prefix="mb"):
    """1000 x 900: the stand under the bowl, the post with the jar's tray and the switch's
    mount. Its points are M_BOWL, M_SWITCH and M_TRAY."""
    d = Doc(1000, 900, prefix)
    bx, by = M_BOWL
    sx, sy = M_SWITCH
    tx, ty = M_TRAY
    # the post up to the jar's tray, behind everything
    post = d.lin(tx - 22, 0, tx + 22, 0, [(0, "#8fd0ff"), (0.4, "#e6f6ff"), (1, "#6fb8ea")])
    d.add(rect(tx - 22, ty, 44, sy - ty, rx=22, fill=post, stroke=OUTLINE, sw=10))
    # the chute from the tray towards the bowl's middle
    chute = f"M{tx - 80} {ty + 14} Q{tx - 170} {ty + 40} {bx + 150} {by - 150}"
    d.add(path(chute, stroke=OUTLINE, sw=46))
    d.add(path(chute, stroke="#c9e8ff", sw=30))
    d.add(path(chute, stroke=WHITE, sw=8, op=0.7))
    d.add(rect(tx - 112, ty, 224, 40, rx=20, fill="#8fd0ff", stroke=OUTLINE, sw=9))
    d.add(rect(tx - 92, ty + 7, 184, 9, rx=4.5, fill=WHITE, op=0.6))
    # the pedestal under the bowl, wide at the foot
    ped = d.lin(0, 640, 0, 900, [(0, "#ffb3d6"), (1, "#ff8fc2")])
    d.add(path(f"M{bx - 230} 640 H{bx + 230} L{bx + 300} 870 Q{bx + 304} 900 {bx + 270} 900 "
               f"H{bx - 270} Q{bx - 304} 900 {bx - 300} 870 Z", fill=ped, stroke=OUTLINE,
               sw=12))
    stripes = d.stripes(bx - 290, 0, bx + 290, 0, [WHITE, PINK_LIGHT], 14)
    d.add(rect(bx - 282, 836, 564, 52, rx=20, fill=stripes, stroke=OUTLINE, sw=9))
    for x in (bx - 200, bx + 200):
        d.add(circle(x, 760, 16, fill=YELLOW_LIGHT, stroke=OUTLINE, sw=6))
    # the collar the bowl rests in: a darker lip showing round its lower edge
    d.add(ellipse(bx, by + 16, 306, 302, fill="#d9508f", stroke=OUTLINE, sw=12))
    d.add(path(arc_d(bx, by + 16, 288, math.radians(40), math.radians(140)), stroke="#ff9cc9",
               sw=8))
    # the switch's round mount on the post
    d.add(circle(sx, sy, 104, fill="#ffe3f0", stroke=OUTLINE, sw=10))
    d.add(circle(sx, sy, 90, fill="#ffc2df"))
    for k in range(10):
        a = k * math.pi / 5 + 0.3
        d.add(circle(sx + 97 * math.cos(a), sy + 97 * math.sin(a), 4.5, fill=YELLOW_LIGHT))
    return d


def bowl(prefix="bw"):
    """The spinning bowl, seen from above: bold uneven swirls, a star and a heart, so that the
    turn shows at a glance."""
    d = Doc(BOWL, BOWL, prefix)
    c, R = BOWL / 2, BOWL / 2 - 8
    d.add(circle(c, c, R, fill="#d9efff", stroke=OUTLINE, sw=12))
    basin = d.rad(c, c, R, [(0, "#fff6fb"), (0.55, "#f3f9ff"), (1, "#b9dcf7")])
    d.add(circle(c, c, R - 34, fill=basin, stroke="#8fc0e8", sw=6))
    # two swirl arms of different colours, widths and lengths, and a short third one
    for k, (col, edge, a0, length, wid) in enumerate([
            ("#ffb3d6", "#ff8cc0", 0.0, 3.4, 54), ("#d6c4fb", "#b39af0", 2.6, 2.6, 40),
            ("#bff0dc", "#7fdcb8", 4.6, 1.5, 30)]):
        pts = []
        for j in range(40):
            t = j / 39
            a = a0 + t * length
            r = 62 + t * (R - 120)
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        dd = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
        d.add(path(dd, stroke=edge, sw=wid + 8))
        d.add(path(dd, stroke=col, sw=wid))
        d.add(path(dd, stroke=WHITE, sw=wid * 0.22, op=0.6))
    # sprinkles scattered unevenly
    for (a, r, col) in [(0.3, 200, PINK_DEEP), (1.2, 250, YELLOW_DEEP), (2.0, 170, BLUE_DEEP),
                        (3.3, 232, MINT_DEEP), (4.0, 268, LILAC_DEEP), (5.1, 190, CORAL),
                        (5.7, 262, YELLOW_DEEP), (0.9, 120, MINT_DEEP), (3.9, 140, PINK_DEEP)]:
        x, y = c + r * math.cos(a), c + r * math.sin(a)
        d.add(rect(x - 14, y - 5, 28, 10, rx=5, fill=col,
                   extra=f'transform="rotate({f(math.degrees(a) + 40)} {f(x)} {f(y)})"'))
    # one star and one heart, on opposite sides and at different distances
    sx, sy = c + 218 * math.cos(2.2), c + 218 * math.sin(2.2)
    d.add(path(star_d(sx, sy, 34, 16, 0.4), fill=YELLOW, stroke=OUTLINE, sw=6))
    hx, hy = c + 160 * math.cos(5.6), c + 160 * math.sin(5.6)
    d.add(path(heart_d(hx, hy, 24), fill=PINK, stroke=OUTLINE, sw=6))
    # the spinner head in the middle, with a pink marker off its centre
    d.add(circle(c, c, 70, fill="#ffe3f0", stroke=OUTLINE, sw=10))
    d.add(circle(c, c, 48, fill=PINK, stroke=OUTLINE, sw=6))
    d.add(path(heart_d(c + 24, c - 18, 13), fill=WHITE))
    d.add(circle(c - 22, c + 22, 8, fill=WHITE, op=0.8))
    # a row of holes round the rim, with one gap
    for k in range(22):
        if k in (5, 6):
            continue
        a = k * 2 * math.pi / 24
        d.add(circle(c + (R - 17) * math.cos(a), c + (R - 17) * math.sin(a), 6, fill="#8fc0e8"))
    return fit(d, BOWL_SHOWN)


def bowl_rim(prefix="br"):
    """Laid over the spinning bowl and its cotton: the rim's shine that does not turn."""
    d = Doc(BOWL, BOWL, prefix)
    c, R = BOWL / 2, BOWL / 2 - 8
    d.add(f'<path d="{ring_d(c, c, R - 30, R)}" fill="#e6f5ff" fill-rule="evenodd" '
          f'stroke="{OUTLINE}" stroke-width="12"/>')
    d.add(circle(c, c, R - 30, stroke=OUTLINE, sw=6))
    d.add(path(arc_d(c, c, R - 14, math.radians(195), math.radians(285)), stroke=WHITE, sw=10,
               op=0.9))
    d.add(path(arc_d(c, c, R - 14, math.radians(20), math.radians(80)), stroke="#9ccbee", sw=10,
               op=0.7))
    return fit(d, BOWL_SHOWN)


def machine_switch(on, prefix):
    """The round on switch, 180 x 180: red with a power sign; lit green once on."""
    d = Doc(180, 180, prefix)
    base, light, dark = ("#7fe07a", "#dcffd0", "#43b24a") if on else ("#ff6f8f", "#ffd0dc",
                                                                      "#d9405f")
    d.add(circle(90, 96, 80, fill=dark, stroke=OUTLINE, sw=10))
    body = d.rad(72, 62, 100, [(0, light), (0.6, base), (1, dark)])
    d.add(circle(90, 88, 74, fill=body, stroke=OUTLINE, sw=8))
    d.add(path(arc_d(90, 92, 34, math.radians(-55), math.radians(235)), stroke=OUTLINE, sw=22))
    d.add(path("M90 46 V90", stroke=OUTLINE, sw=22))
    d.add(path(arc_d(90, 92, 34, math.radians(-55), math.radians(235)), stroke=WHITE, sw=11))
    d.add(path("M90 46 V90", stroke=WHITE, sw=11))
    d.add(ellipse(62, 54, 16, 9, fill=WHITE, op=0.8,
                  extra='transform="rotate(-35 62 54)"'))
    return d


def sugar_heap(d, c, fill, edge):
    """The heap's scalloped body on the spinner: puffs round a middle, with a soft edge."""
    heap = []
    for k in range(14):
        a = k * 2 * math.pi / 14 + 0.2
        r = 92 + 8 * math.sin(3 * a + 1)
        heap.append((c + r * math.cos(a), c + r * math.sin(a) * 0.92, 30 + 4 * math.sin(k * 1.7)))
    for (x, y, r) in heap:
        d.add(circle(x, y, r + 6, fill=edge))
    d.add(circle(c, c, 103, fill=edge))
    for (x, y, r) in heap:
        d.add(circle(x, y, r, fill=fill))
    d.add(circle(c, c, 97, fill=fill))
    return heap


def cream_white(prefix="cw"):
    """A little heap of spun sugar on the spinner, white to be tinted, 300 x 300: scalloped like
    the cotton round it, its edge fading into the spinner instead of a hard line."""
    d = Doc(300, 300, prefix)
    c = 150
    # the edge fades out, so it tints to a soft shadow, not to an outline
    edge = d.rad(c, c, 136, [(0, "#c9bdd6"), (0.8, "#c9bdd6", 0.9), (1, "#c9bdd6", 0)])
    fill = d.rad(c - 30, c - 40, 150, [(0, WHITE), (0.55, "#f6f2f9"), (1, "#dcd1e6")])
    sugar_heap(d, c, fill, edge)
    return d


def cream_light(prefix="cl"):
    """The heap's fluff, 300 x 300, drawn untinted over the tinted heap: soft white lumps on
    its top, wisps and sparkling grains, so it shows as soft cotton, not as a flat patch."""
    d = Doc(300, 300, prefix)
    c = 150
    lumps = [(c + 66 * math.cos(a), c + 60 * math.sin(a) - 4, 40)
             for a in (k * 2 * math.pi / 9 + 0.5 for k in range(9))] + [(c - 6, c - 10, 60)]
    for (x, y, r) in lumps:  # thinning out towards their edges, a soft shade between them
        for (k, op) in ((1.0, 0.16), (0.78, 0.18), (0.55, 0.2)):
            d.add(circle(x, y, r * k, fill=WHITE, op=op))
    d.add(ellipse(c - 26, c - 40, 24, 12, fill=WHITE, op=0.85))
    for j in range(3):
        a0 = j * 2.1 + 0.4
        d.add(path(arc_d(c, c, 70 + j * 9, a0, a0 + 1.3), stroke=WHITE, sw=5, op=0.7))
    for (x, y, r) in [(98, 120, 5), (196, 132, 4), (120, 200, 4), (186, 194, 5), (150, 88, 3),
                      (78, 170, 3), (222, 170, 3), (160, 220, 3)]:
        d.add(rect(x - r, y - r, 2 * r, 2 * r, rx=r * 0.4, fill=WHITE,
                   extra=f'transform="rotate(30 {f(x)} {f(y)})"'))
    for (x, y, r) in [(112, 104, 12), (200, 170, 9)]:
        d.add(sparkle(x, y, r, WHITE))
    return d


def cream_magic(prefix="cg"):
    """The magic flavour's heap, 300 x 300, in the rainbow of its cotton; shown untinted over
    the heap, with the same fluff on it."""
    d = Doc(300, 300, prefix)
    c = 150
    soft = [mix(col, "#c9b9d9", 0.2) for col in RAINBOW]
    fill = d.lin(40, 40, 260, 260, [(k / 5, soft[k]) for k in range(6)])
    edge = d.rad(c, c, 136, [(0, "#a58fc4"), (0.8, "#a58fc4", 0.9), (1, "#a58fc4", 0)])
    sugar_heap(d, c, fill, edge)
    return d


# --------------------------------------------------------------------------------------------
# Cotton in the bowl: seven growing stages, each a whole 680 x 680 frame over the bowl (same
# centre), white to be tinted or already rainbow.

def cotton_stage(k, magic, prefix):
    """Stage k (0-6): a fluffy ring of spun cotton round the spinner that thickens and closes
    with each stage, from a few wisps to a full bowl."""
    d = Doc(BOWL, BOWL, prefix)
    c = BOWL / 2
    if magic:
        # the rainbow a little softer than the body's, so the growing candy stands out on it
        soft = [mix(col, "#c9b9d9", 0.2) for col in RAINBOW]
        fill = d.lin(120, 120, 560, 560, [(k / 5, soft[k]) for k in range(6)])
    else:
        # a shade deeper than the body on the stick, so the growing candy stands out on it
        fill = d.rad(c - 40, c - 60, 320, [(0, "#f7f3f9"), (0.6, "#ece5f1"), (1, "#d4c8df")])
    r_out = 196 + k * 18
    r_in = 150 - k * 13 + max(0, 3 - k) * 6  # the first wisps are thin
    mid = (r_out + r_in) / 2
    band = r_out - r_in
    p = max(20, band * 0.32)
    # which arcs of the ring are filled: patchy at first, closed from stage 4 on
    spans = [[(0.2, 1.3), (2.4, 3.3), (4.3, 5.2)], [(0.1, 1.7), (2.3, 3.9), (4.4, 5.9)],
             [(0.0, 2.6), (3.0, 5.9)], [(0.0, 6.0)]][min(k, 3)]
    full = k >= 3
    ow = [5, 6, 7, 8, 8, 8, 8][k]
    edge_col = mix(OUTLINE, WHITE, [0.35, 0.25, 0.12, 0, 0, 0, 0][k])  # softer while thin
    puffs = []
    inner_side = []  # puffs along the hole round the spinner, where the heap shows through
    strokes = []
    for (a0, a1) in spans:
        if full:
            a0, a1 = 0, 2 * math.pi
        strokes.append((a0, a1))
        for edge, rad in ((1, r_out - p * 0.7), (-1, r_in + p * 0.7)):
            n = max(3, int((a1 - a0) * rad / (p * 1.3)))
            for j in range(n + (0 if full else 1)):
                a = a0 + (a1 - a0) * j / n
                wob = 0.85 + 0.3 * (0.5 + 0.5 * math.sin(j * 2.7 + k + edge))
                puffs.append((c + rad * math.cos(a), c + rad * math.sin(a), p * wob))
                inner_side.append(edge < 0)
        if not full:  # round ends
            for a in (a0, a1):
                puffs.append((c + mid * math.cos(a), c + mid * math.sin(a), band * 0.5))
                inner_side.append(False)
        if full:
            break

    def ring(col, extra):
        for (a0, a1) in strokes:
            if full:
                d.add(circle(c, c, mid, stroke=col, sw=band - p * 0.6 + extra))
            else:
                d.add(path(arc_d(c, c, mid, a0, a1), stroke=col, sw=band - p * 0.6 + extra))
    inner_col = mix(edge_col, WHITE, 0.55)
    for (x, y, r), inner in zip(puffs, inner_side):
        d.add(circle(x, y, r + ow / 2, fill=inner_col if inner else edge_col))
    ring(edge_col, ow)
    ring(fill, 0)
    for (x, y, r) in puffs:
        d.add(circle(x, y, r, fill=fill))
    lump = d.rad_box([(0, WHITE, 0.7), (0.6, WHITE, 0.15), (1, WHITE, 0)])
    for (x, y, r) in puffs[::2]:
        d.add(circle(x - r * 0.2, y - r * 0.25, r * 0.75, fill=lump))
    # spun strands: thin white arcs running round with the bowl
    for j in range(2 + k // 2):
        a0 = j * 2.3 + k
        if not full:
            sa0, sa1 = spans[j % len(spans)]
            a0 = sa0 + 0.15
            if sa1 - sa0 < 1.8:
                continue
        rr = r_in + band * (0.3 + 0.4 * ((j * 37) % 10) / 10)
        d.add(path(arc_d(c, c, rr, a0, a0 + 1.5), stroke=WHITE, sw=7, op=0.85))
        d.add(path(arc_d(c, c, rr + 9, a0 + 0.1, a0 + 1.4), stroke="#b9a2d9", sw=4, op=0.3))
    return fit(d, BOWL_SHOWN)


def cotton_mist(prefix="cm"):
    """The soft haze of spun sugar over the bowl (the eighth cotton picture), 680 x 680."""
    d = Doc(BOWL, BOWL, prefix)
    c = BOWL / 2
    haze = d.rad(c, c, c - 10, [(0, WHITE, 0), (0.45, WHITE, 0.05), (0.75, WHITE, 0.55),
                                (1, WHITE, 0)])
    d.add(circle(c, c, c - 10, fill=haze))
    for j in range(5):
        a0 = j * 1.3
        d.add(path(arc_d(c, c, 200 + j * 24, a0, a0 + 1.2), stroke=WHITE, sw=5, op=0.6))
    return fit(d, BOWL_SHOWN)


STRAND_PUFFS = [(60, 80, 34), (100, 64, 44), (145, 82, 32), (100, 96, 30)]


def cotton_strand(prefix="cs"):
    """The strand being wound onto the stick's tip, 200 x 140: the cotton's own colour, white to
    be tinted, with a soft edge that tints to a deeper shade of it (a dark outline under a dark
    tint would read as a blot, not as cotton)."""
    d = Doc(200, 140, prefix)
    for (x, y, r) in STRAND_PUFFS:
        d.add(circle(x, y, r + 4, fill="#c9bdd6"))
    fill = d.lin(0, 20, 0, 130, [(0, WHITE), (1, "#e6dcee")])
    for (x, y, r) in STRAND_PUFFS:
        d.add(circle(x, y, r, fill=fill))
    return d


def cotton_strand_light(prefix="csl"):
    """The strand's fluff, 200 x 140, drawn untinted over the tinted strand: white lumps and
    wisps that lift any tint, the rainbow's deepest ones too, to a soft pastel of it, so the
    strand reads as fresh cotton in its colour."""
    d = Doc(200, 140, prefix)
    # lumps that thin out towards each puff's edge, so the tint shows deepest there, as a shade
    for (x, y, r) in STRAND_PUFFS:
        for (k, op) in ((1.0, 0.3), (0.8, 0.25), (0.6, 0.25), (0.4, 0.25)):
            d.add(circle(x - r * 0.1, y - r * 0.12, r * k, fill=WHITE, op=op))
    for (x, y, r) in STRAND_PUFFS[:3]:
        d.add(ellipse(x - r * 0.3, y - r * 0.42, r * 0.3, r * 0.15, fill=WHITE, op=0.6))
    d.add(path("M20 70 Q60 30 100 40 T186 60", stroke=WHITE, sw=6, op=0.9))
    d.add(path("M14 100 Q50 120 90 110", stroke=WHITE, sw=5, op=0.8))
    return d


# --------------------------------------------------------------------------------------------
# Particles and hints

def sugar(prefix="sg"):
    """A grain of sugar, white to be tinted: a deeper edge and a light face, so a pastel
    flavour still stands out against the pale wall as it pours."""
    d = Doc(32, 32, prefix)
    d.add(rect(4, 4, 24, 24, rx=7, fill="#9d8fb0", extra='transform="rotate(20 16 16)"'))
    d.add(rect(7, 7, 18, 18, rx=5, fill=WHITE, extra='transform="rotate(20 16 16)"'))
    d.add(rect(10, 10, 6, 6, rx=2, fill=WHITE))
    return d


def sugar_magic(prefix="sgm"):
    """A rainbow grain: a star with a deeper edge, tinted through the rainbow as it falls."""
    d = Doc(40, 40, prefix)
    d.add(path(star_d(20, 21, 18, 8), fill=WHITE, stroke="#9d8fb0", sw=4))
    d.add(circle(16, 16, 3, fill=WHITE))
    return d


def star_fx(prefix="st"):
    d = Doc(80, 80, prefix)
    d.add(path(star_d(40, 42, 36, 17), fill=YELLOW, stroke=OUTLINE, sw=6))
    d.add(circle(30, 30, 6, fill=WHITE, op=0.8))
    return d


def heart_fx(prefix="ht"):
    d = Doc(80, 80, prefix)
    d.add(path(heart_d(40, 42, 30), fill=PINK, stroke=OUTLINE, sw=6))
    d.add(circle(28, 30, 6, fill=WHITE, op=0.8))
    return d


def hand(prefix="hd"):
    """A child's hand pointing with its index finger; the fingertip is at (70, 12)."""
    d = Doc(220, 260, prefix)
    skin = d.lin(0, 0, 220, 0, [(0, "#ffe6d6"), (0.6, "#ffd9c4"), (1, "#f7c3a6")])
    parts = [
        rect(46, 10, 48, 150, rx=24, fill="{c}"),
        rect(40, 104, 150, 124, rx=50, fill="{c}"),
        ellipse(54, 176, 34, 24, fill="{c}", extra='transform="rotate(-28 54 176)"'),
    ]
    for part in parts:  # one outline round the whole hand, then the skin over it
        d.add(part.replace('fill="{c}"', f'fill="{OUTLINE}" stroke="{OUTLINE}" '
                           'stroke-width="20" stroke-linejoin="round"'))
    for part in parts:
        d.add(part.replace('fill="{c}"', f'fill="{skin}"'))
    # the curled fingers' knuckles and the thumb's crease
    for x in (120, 156):
        d.add(path(f"M{x} 106 Q{x + 4} 122 {x - 2} 138", stroke=OUTLINE, sw=6))
    d.add(path("M40 164 Q66 160 84 176", stroke=OUTLINE, sw=6))
    d.add(ellipse(150, 180, 22, 12, fill="#ff9cb0", op=0.35))
    # a nail and a shine on the pointing finger
    d.add(rect(57, 20, 26, 30, rx=12, fill=WHITE, op=0.55))
    d.add(rect(52, 60, 9, 70, rx=4.5, fill=WHITE, op=0.5))
    # the sleeve's cuff
    d.add(rect(56, 214, 134, 42, rx=18, fill=PINK, stroke=OUTLINE, sw=9))
    d.add(rect(70, 222, 104, 8, rx=4, fill=WHITE, op=0.6))
    return d


def hand_down(prefix="hdd"):
    """The same hand turned over, reaching down from the upper left; the fingertip is at
    (150, 248)."""
    up = hand(prefix)
    d = Doc(220, 260, prefix)
    d.defs = up.defs
    d.body = ['<g transform="rotate(180 110 130)">'] + up.body + ["</g>"]
    return d


def tap_ring(prefix="tr"):
    """A ring that pulses where the hint taps, 200 x 200."""
    d = Doc(200, 200, prefix)
    d.add(circle(100, 100, 84, stroke=WHITE, sw=14, op=0.9))
    d.add(circle(100, 100, 84, stroke="#ffb3d6", sw=6))
    return d


def vignette(prefix="vg"):
    """The darkening behind a flying item: clear in the middle, plum at the edges."""
    d = Doc(1440, 1920, prefix)
    g = d.rad(720, 960, 1200, [(0, "#2b1029", 0.35), (0.5, "#2b1029", 0.6), (1, "#2b1029", 0.85)])
    d.add(rect(0, 0, 1440, 1920, fill=g))
    return d


# --------------------------------------------------------------------------------------------
# The workshop's background: a candy kitchen with a counter at the foot, calm in the middle.

def window(d, cx, cy):
    """A big round-topped window onto a sunny sky with a rainbow, between tied-back curtains."""
    w, h = 640, 760
    x0, y0 = cx - w / 2, cy - h / 2
    r = w / 2
    arch = (f"M{f(x0)} {f(y0 + r)} A{f(r)} {f(r)} 0 0 1 {f(x0 + w)} {f(y0 + r)} "
            f"V{f(y0 + h)} H{f(x0)} Z")
    d.add(path(arch, fill="#ffd9e8", stroke=OUTLINE, sw=12))
    ix0, iy0, iw, ih = x0 + 34, y0 + 34, w - 68, h - 68
    ir = iw / 2
    inner = (f"M{f(ix0)} {f(iy0 + ir)} A{f(ir)} {f(ir)} 0 0 1 {f(ix0 + iw)} {f(iy0 + ir)} "
             f"V{f(iy0 + ih)} H{f(ix0)} Z")
    sky = d.lin(0, iy0, 0, iy0 + ih, [(0, "#8ecfff"), (0.6, "#cdeaff"), (1, "#eaf6ff")])
    d.add(path(inner, fill=sky, stroke=OUTLINE, sw=8))
    # a rainbow arching over hills, inside the window
    for k, col in enumerate(["#ff9cc0", "#ffc27a", "#ffe680", "#a8e8a0", "#9fd4ff", "#c7aef5"]):
        rr = 250 - k * 22
        d.add(path(arc_d(cx, cy + 170, rr, math.pi * 1.02, math.pi * 1.98), stroke=col, sw=22))
    cloud(d, cx - 180, cy + 150, 170, outline="#b9d9f2", ow=6)
    cloud(d, cx + 190, cy + 140, 150, outline="#b9d9f2", ow=6, flip=True)
    cloud(d, cx + 150, cy - 170, 120, outline="#b9d9f2", ow=6)
    hills = (f"M{f(ix0)} {f(cy + 250)} Q{f(cx - 150)} {f(cy + 170)} {f(cx)} {f(cy + 240)} "
             f"Q{f(cx + 160)} {f(cy + 300)} {f(ix0 + iw)} {f(cy + 220)} V{f(iy0 + ih)} "
             f"H{f(ix0)} Z")
    d.add(path(hills, fill="#b6ecc9", stroke=OUTLINE, sw=6))
    # glazing bars
    d.add(path(f"M{f(cx)} {f(iy0)} V{f(iy0 + ih)} M{f(ix0)} {f(cy + 60)} H{f(ix0 + iw)}",
               stroke="#ffd9e8", sw=16))
    d.add(path(f"M{f(cx)} {f(iy0)} V{f(iy0 + ih)} M{f(ix0)} {f(cy + 60)} H{f(ix0 + iw)}",
               stroke=OUTLINE, sw=4, op=0.5))
    d.add(path(f"M{f(ix0 + 40)} {f(iy0 + ih - 60)} L{f(ix0 + 120)} {f(iy0 + 200)}",
               stroke=WHITE, sw=14, op=0.4))
    # the sill
    d.add(rect(x0 - 40, y0 + h - 10, w + 80, 44, rx=20, fill="#ffc2df", stroke=OUTLINE, sw=10))
    d.add(rect(x0 - 24, y0 + h - 2, w + 48, 9, rx=4.5, fill=WHITE, op=0.6))
    # curtains, gathered at the sides with a bow-tie band
    for s in (-1, 1):
        ex = cx + s * (w / 2 + 10)
        curtain = (f"M{f(ex - s * 120)} {f(y0 - 30)} Q{f(ex + s * 20)} {f(y0 - 40)} "
                   f"{f(ex + s * 70)} {f(y0 - 30)} L{f(ex + s * 60)} {f(y0 + h + 20)} "
                   f"Q{f(ex)} {f(y0 + h + 40)} {f(ex - s * 40)} {f(y0 + h + 20)} "
                   f"Q{f(ex + s * 10)} {f(y0 + 420)} {f(ex - s * 120)} {f(y0 - 30)} Z")
        fold = d.stripes(ex - 140, 0, ex + 140, 0, ["#ff9cc9", "#ffb8d8"], 6)
        d.add(path(curtain, fill=fold, stroke=OUTLINE, sw=10))
        d.add(rect(ex - 44, y0 + 410, 88, 34, rx=16, fill=YELLOW, stroke=OUTLINE, sw=8))
    d.add(rect(x0 - 170, y0 - 56, w + 340, 40, rx=20, fill=YELLOW, stroke=OUTLINE, sw=10))
    for s in (-1, 1):
        d.add(circle(cx + s * (w / 2 + 170), y0 - 36, 26, fill=PINK, stroke=OUTLINE, sw=8))


def background(prefix="wb"):
    d = Doc(1440, 1920, prefix)
    wall = d.stripes(0, 0, 1440, 0, ["#ffe9f4", "#fff5fa"], 18)
    d.add(rect(0, 0, 1440, 1920, fill=wall))
    # soft, so the striped wall goes on behind the candy (eaten, it shows wall, not white)
    glow = d.rad(720, 900, 900, [(0, WHITE, 0.4), (0.5, WHITE, 0.16), (1, WHITE, 0)])
    d.add(circle(720, 900, 900, fill=glow))
    # wallpaper dots: little hearts and sparkles in soft colours
    for k, (x, y) in enumerate([(150, 420), (1290, 380), (90, 820), (1350, 860), (200, 1200),
                                (1240, 1230), (330, 640), (1110, 640), (120, 1500),
                                (1320, 1500)]):
        if k % 2:
            d.add(path(heart_d(x, y, 26), fill="#ffc2df", op=0.8))
        else:
            d.add(sparkle(x, y, 26, "#d9c6ff", op=0.8))
    # shelves on both sides with jars and bows (decoration; cut on tall phones)
    for s in (-1, 1):
        x = 720 + s * 620
        for y in (560, 1080):
            d.add(rect(x - 130, y, 260, 30, rx=14, fill="#ffc2df", stroke=OUTLINE, sw=9))
            for j, col in enumerate([MINT, YELLOW, LILAC]):
                jx = x - 80 + j * 80
                d.add(rect(jx - 28, y - 84, 56, 84, rx=16, fill=light_of(col, 0.3),
                           stroke=OUTLINE, sw=7))
                d.add(rect(jx - 32, y - 100, 64, 22, rx=9, fill=col, stroke=OUTLINE, sw=7))
                d.add(rect(jx - 18, y - 70, 8, 50, rx=4, fill=WHITE, op=0.6))
    window(d, 720, 720)
    # bunting across the top
    d.add(path("M-20 70 Q720 190 1460 70", stroke=OUTLINE, sw=8))
    for k in range(15):
        t = (k + 0.5) / 15
        x = -20 + t * 1480
        y = 70 + 60 * 4 * t * (1 - t)
        col = [PINK, YELLOW, BLUE, MINT, LILAC][k % 5]
        tri = [(x - 38, y - 4), (x + 38, y - 4), (x, y + 70)]
        d.add(path(poly(tri), fill=col, stroke=OUTLINE, sw=7))
    # the counter the machine stands on
    d.add(rect(-20, 1480, 1480, 60, rx=26, fill="#ffd9e8", stroke=OUTLINE, sw=10))
    d.add(rect(0, 1494, 1440, 12, rx=6, fill=WHITE, op=0.6))
    front = d.stripes(-30, 0, 1470, 0, [MINT, MINT_LIGHT], 25)
    d.add(rect(-20, 1530, 1480, 420, fill=front, stroke=OUTLINE, sw=10))
    shade = d.lin(0, 1530, 0, 1920, [(0, "#2f7a66", 0.25), (0.3, "#2f7a66", 0.0),
                                     (1, "#2f7a66", 0.12)])
    d.add(rect(-20, 1530, 1480, 420, fill=shade))
    trim = d.stripes(-30, 0, 1470, 0, [PINK, PINK_LIGHT], 25)
    scallop_band(d, -30, 1470, 1530, 62, 25, trim, 9)
    for i in range(25):
        d.add(circle(-30 + (i + 0.5) * 60, 1562, 8, fill=WHITE, op=0.85))
    # sweets on the counter's far ends (seen on wide screens only)
    for (x, cols) in [(150, [PINK, YELLOW, BLUE]), (1290, [MINT, LILAC, CORAL])]:
        d.add(rect(x - 70, 1330, 140, 150, rx=34, fill="#eaf7ff", stroke=OUTLINE, sw=9))
        for j, (dx, dy) in enumerate([(-30, 1440), (28, 1436), (0, 1395)]):
            d.add(circle(x + dx, dy, 24, fill=cols[j], stroke=OUTLINE, sw=5))
        d.add(rect(x - 80, 1304, 160, 40, rx=16, fill=PINK, stroke=OUTLINE, sw=9))
        d.add(rect(x - 58, 1350, 14, 100, rx=7, fill=WHITE, op=0.55))
    return d


# --------------------------------------------------------------------------------------------

def pictures():
    out = {}
    out["background.svg"] = (background(), "Workshop background, 1440 x 1920")
    out["vignette.svg"] = (vignette(), "Darkening behind a flying item, 1440 x 1920")
    out["shape/shelf.svg"] = (shape_shelf(), "Board behind the shape buttons, 800 x 900")
    out["shape/button.svg"] = (shape_button(), "Shape button base, 340 x 340")
    for i, (kind, _) in enumerate(SHAPES):
        n = i + 1
        out[f"shape/icon_{n}.svg"] = (shape_icon(i, f"si{n}"), f"Shape icon {n} ({kind}), 280 x 280")
        out[f"shape/body_white_{n}.svg"] = (shape_body(i, False, f"bw{n}"),
                                            f"Cotton body {n} ({kind}), white to tint, 560 x 560")
        out[f"shape/body_magic_{n}.svg"] = (shape_body(i, True, f"bm{n}"),
                                            f"Cotton body {n} ({kind}), magic rainbow, 560 x 560")
    out["stick/shelf.svg"] = (stick_shelf(), "Rack behind the 12 sticks, 820 x 1520")
    out["stick/slot.svg"] = (stick_slot(), "A stick's button card, 120 x 440")
    for i in range(12):
        out[f"stick/stick_{i + 1:02d}.svg"] = (stick(i, f"sk{i + 1}"), f"Stick {i + 1}, 96 x 520")
    out["flavor/shelf.svg"] = (flavor_shelf(), "Shelf behind the 12 flavour jars, 820 x 1300")
    out["machine/jar.svg"] = (machine_jar(), "The machine's sugar jar, sky-blue lid, 240 x 280")
    out["flavor/jar_gloss.svg"] = (jar_gloss(), "Jar glass shine over the cream, 240 x 280")
    texts = []
    for i in range(12):
        n = f"{i + 1:02d}"
        name = FLAVORS[i][0]
        out[f"flavor/jar_{n}.svg"] = (jar(i, f"j{n}"), f"Jar {i + 1} ({name}), 240 x 280")
        out[f"flavor/cream_{n}.svg"] = (jar_cream(i, f"c{n}"), f"Cream {i + 1} ({name}), 240 x 280")
        out[f"flavor/label_{n}.svg"] = (jar_label(i, f"l{n}"), f"Label {i + 1} ({name}), 240 x 280")
        out[f"flavor/label_pattern_{n}.svg"] = (
            jar_label(i, f"lp{n}", True),
            f"Label {i + 1} ({name}) with its pattern ({PATTERNS[i]}), 240 x 280")
        for lang in LANGUAGES:
            t, w, h = jar_text(i, f"t{lang}{n}", lang)
            texts.append((lang, i, w, h))
            word = FLAVOR_NAMES[lang][i]
            out[f"flavor/text_{lang}_{n}.svg"] = (t, f"Lettering {i + 1} ({word}), {w} x {h}")
    out["machine/body.svg"] = (machine_body(), "Machine stand, 1000 x 900")
    out["machine/bowl.svg"] = (bowl(), "Spinning bowl seen from above, 600 x 600")
    out["machine/bowl_rim.svg"] = (bowl_rim(), "Bowl rim over the bowl and cotton, 600 x 600")
    out["machine/switch.svg"] = (machine_switch(False, "sw0"), "On switch, 180 x 180")
    out["machine/switch_on.svg"] = (machine_switch(True, "sw1"), "On switch lit, 180 x 180")
    out["machine/cream_white.svg"] = (cream_white(), "A heap of sugar on the spinner, white to tint, 300 x 300")
    out["machine/cream_light.svg"] = (cream_light(), "Fluff over the sugar heap, untinted, 300 x 300")
    out["machine/cream_magic.svg"] = (cream_magic(), "The magic sugar heap, rainbow, 300 x 300")
    for k in range(7):
        out[f"cotton/white_{k + 1}.svg"] = (cotton_stage(k, False, f"cw{k}"),
                                            f"Cotton in the bowl, stage {k + 1}, white, 600 x 600")
        out[f"cotton/magic_{k + 1}.svg"] = (cotton_stage(k, True, f"cg{k}"),
                                            f"Cotton in the bowl, stage {k + 1}, magic, 600 x 600")
    out["cotton/mist.svg"] = (cotton_mist(), "Sugar haze over the bowl, 600 x 600")
    for i in range(12):
        if PATTERNS[i] == "bands":
            continue  # the magic cotton carries its rainbow already
        n = f"{i + 1:02d}"
        out[f"cotton/pattern_{n}.svg"] = (
            bowl_pattern(i, f"cp{n}"),
            f"Flavour {i + 1}'s pattern ({PATTERNS[i]}) on the cotton in the bowl, 600 x 600")
        for k, (kind, _) in enumerate(SHAPES):
            out[f"shape/pattern_{k + 1}_{n}.svg"] = (
                shape_pattern(k, i, f"sp{k}{n}"),
                f"Flavour {i + 1}'s pattern ({PATTERNS[i]}) on cotton body {k + 1} ({kind}), "
                "560 x 560")
    out["cotton/strand.svg"] = (cotton_strand(), "Strand winding onto the stick, 200 x 140")
    out["cotton/strand_light.svg"] = (cotton_strand_light(), "Fluff over the strand, untinted, 200 x 140")
    out["fx/sugar.svg"] = (sugar(), "Sugar grain, white to tint, 32 x 32")
    out["fx/sugar_magic.svg"] = (sugar_magic(), "Magic sugar star, 40 x 40")
    out["fx/star.svg"] = (star_fx(), "Star for the cotton-done burst, 80 x 80")
    out["fx/heart.svg"] = (heart_fx(), "Heart for the cotton-done burst, 80 x 80")
    out["hint/hand.svg"] = (hand(), "Pointing hand, fingertip at (70, 12), 220 x 260")
    out["hint/hand_down.svg"] = (hand_down(), "Hand reaching down, fingertip at (150, 248), 220 x 260")
    out["hint/tap_ring.svg"] = (tap_ring(), "Ring where the hand taps, 200 x 200")
    return out, texts

# --------------------------------------------------------------------------------------------
# Mock-ups: the workshop's screens at 1080 x 1920 (and the narrowest and widest screens), built
# from the real pictures placed as assets/art/README.md says.

def place(m, piece, cx, cy, scale=1.0):
    m.embed(piece, cx - piece.w * scale / 2, cy - piece.h * scale / 2, piece.w * scale,
            piece.h * scale)


def mock_base(w, name):
    m = Doc(w, 1920, f"m{name}")
    place(m, background(f"{name}bg"), w / 2, 960)
    return m


def mock_shapes(w=1080, name="ws"):
    m = mock_base(w, name)
    cx = w / 2
    place(m, shape_shelf(f"{name}sh"), cx, 960)
    for i in range(4):
        x = cx + (-190 if i % 2 == 0 else 190)
        y = 960 + (-200 if i < 2 else 200)
        place(m, shape_button(f"{name}b{i}"), x, y)
        place(m, shape_icon(i, f"{name}i{i}"), x, y)
    return m


def mock_sticks(w=1080, name="wk"):
    m = mock_base(w, name)
    cx = w / 2
    place(m, stick_shelf(f"{name}sh"), cx, 1020)
    top = 1020 - STICK_RACK_H / 2
    for i in range(12):
        col, row = i % 4, i // 4
        x = cx + (col - 1.5) * 190
        y = top + STICK_LEDGES[row] - 222
        place(m, stick_slot(f"{name}s{i}"), x, y)
        place(m, stick(i, f"{name}k{i}"), x, y, 0.8)
    return m


def jar_parts(m, i, cx, cy, name, scale=1.0, machine=False, lang="en"):
    body = machine_jar(f"{name}j") if machine else jar(i, f"{name}j")
    for part in (body, jar_cream(i, f"{name}c"), jar_gloss(f"{name}g"),
                 jar_label(i, f"{name}l")):
        place(m, part, cx, cy, scale)
    t, tw, th = jar_text(i, f"{name}t", lang)
    place(m, t, cx + (TEXT_CENTRE[0] - JAR_W / 2) * scale,
          cy + (TEXT_CENTRE[1] - JAR_H / 2) * scale, scale)


def mock_flavors(w=1080, name="wf"):
    m = mock_base(w, name)
    cx = w / 2
    place(m, flavor_shelf(f"{name}sh"), cx, 980)
    top = 980 - 650
    for i in range(12):
        col, row = i % 3, i // 3
        x = cx + (col - 1) * 250
        y = top + [344, 634, 924, 1214][row] - JAR_H / 2
        jar_parts(m, i, x, y, f"{name}{i}")
    return m


def mock_machine(w=1080, flavor=0, stage=4, magic=False, name="wm", shape=1):
    m = mock_base(w, name)
    # the stand's frame, centred on the screen: its bowl centre at (470, 1500) of the reference
    ox = w / 2 - 500
    oy = 1920 - 900
    place(m, machine_body(f"{name}b"), ox + 500, oy + 450)
    bx, by = ox + M_BOWL[0], oy + M_BOWL[1]
    place(m, bowl(f"{name}w"), bx, by)
    place(m, cotton_stage(stage, magic, f"{name}c"), bx, by)
    place(m, cotton_mist(f"{name}m"), bx, by)
    place(m, bowl_rim(f"{name}r"), bx, by)
    place(m, machine_switch(False, f"{name}s"), ox + M_SWITCH[0], oy + M_SWITCH[1])
    jar_parts(m, flavor, ox + M_TRAY[0], oy + M_TRAY[1] - JAR_H * 0.75 / 2, f"{name}j", 0.75,
              machine=True)
    # the stick held upside down, its top end in the bowl with the cotton body half grown
    tipx, tipy = w / 2 - 120, 1500
    m.add(f'<g transform="rotate(180 {f(tipx)} {f(tipy)})">')
    place(m, stick(0, f"{name}k"), tipx, tipy + 260 - 14)
    m.add("</g>")
    place(m, shape_body(shape, magic, f"{name}y"), tipx, tipy, 0.6)
    place(m, cotton_strand(f"{name}st"), tipx, tipy)
    place(m, cotton_strand_light(f"{name}sl"), tipx, tipy)
    fx, fy = ox + M_SWITCH[0] + 10, oy + M_SWITCH[1] - 30
    place(m, hand_down(f"{name}h"), fx + 110 - 150, fy - 130 + 12)
    return m


MOCKUPS = {
    "workshop_shapes.svg": lambda: mock_shapes(),
    "workshop_shapes_tall_phone.svg": lambda: mock_shapes(823, "wst"),
    "workshop_sticks.svg": lambda: mock_sticks(),
    "workshop_sticks_tall_phone.svg": lambda: mock_sticks(823, "wkt"),
    "workshop_flavors.svg": lambda: mock_flavors(),
    "workshop_flavors_tall_phone.svg": lambda: mock_flavors(823, "wft"),
    "workshop_machine.svg": lambda: mock_machine(),
    "workshop_machine_tall_phone.svg": lambda: mock_machine(823, 3, 6, True, "wmt", 3),
    "workshop_machine_tablet.svg": lambda: mock_machine(1440, 6, 2, False, "wmb", 0),
}


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    out = output_root(ROOT)
    art = os.path.join(out, "assets", "art", "workshop")
    mock = os.path.join(out, "tools", "art", "mockups")
    pics, texts = pictures()
    for rel, (doc, note) in pics.items():
        write(os.path.join(art, rel), doc.svg(note))
    for rel, make in MOCKUPS.items():
        write(os.path.join(mock, rel), make().svg("Mock-up: " + rel[:-4].replace("_", " ")))
    header = os.path.join("game", "scenes", "workshop_art.h")
    with open(os.path.join(ROOT, header), encoding="utf-8") as src:
        text = src.read()
    # The lettering's table, between its two marks, in the languages' order.
    begin, end = "// -- lettering (drawn)\n", "// -- end of lettering\n"
    head, rest = text.split(begin, 1)
    rest = rest.split(end, 1)[1]
    paths, sizes = [], []
    for lang in LANGUAGES:
        paths.append("{" + ", ".join(f'"art/workshop/flavor/text_{lang}_{i + 1:02d}.svg"'
                                     for i in range(12)) + "}")
        sizes.append("{" + ", ".join(f"{{{w}, {h}}}" for (l, i, w, h) in texts if l == lang)
                     + "}")
    table = (f"inline constexpr int kLetteringLanguages = {len(LANGUAGES)};  // "
             + ", ".join(LANGUAGES) + "\n"
             "inline constexpr const char* kJarText[kLetteringLanguages][12] = {"
             + ", ".join(paths) + "};\n"
             "inline constexpr engine::Vec2 kJarTextSize[kLetteringLanguages][12] = {"
             + ", ".join(sizes) + "};\n")
    text = head + begin + table + end + rest
    # Formatted by the checkout's .clang-format wherever it is written (clang-format looks for
    # it beside the file it is told it is formatting).
    text = subprocess.run(["clang-format", "--assume-filename", os.path.join(ROOT, header)],
                          input=text, capture_output=True, text=True, check=True).stdout
    write(os.path.join(out, header), text)
    print("lettering:", len(texts), "pictures in", len(LANGUAGES), "languages")


if __name__ == "__main__":
    main()
