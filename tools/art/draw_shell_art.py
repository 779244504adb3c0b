#!/usr/bin/env python3
"""Draws the application shell's SVG art into assets/art/shell and the screen mock-ups into
tools/art/mockups.

The SVG files it writes are the art itself and are committed; this script is the artist's
drawing board, kept so the pictures can be changed by editing numbers and redrawing:

    python3 tools/art/draw_shell_art.py
    tools/art/render_all.sh build-art     # rasterize everything as the game does

Sizes are canvas units of the 1080 x 1920 portrait canvas (see assets/art/README.md).
"""

import math
import os

from svgkit import (OUTLINE, Doc, balloon, circle, cloud, ellipse, f, heart_d, output_root,
                    path, poly, puffs_outlined, rect, sparkle)
from svgkit import (PINK, PINK_LIGHT, PINK_PALE, PINK_DEEP, BLUE, BLUE_LIGHT, BLUE_DEEP, LILAC,
                    MINT, MINT_LIGHT, YELLOW, YELLOW_LIGHT, YELLOW_DEEP, CORAL, WHITE)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))



# --------------------------------------------------------------------------------------------
# Shared motifs

FLUFF = [  # (x, y, r) of the cotton puffs, in units of the candy's width; back to front
    (-0.12, -0.43, 0.1), (0.11, -0.44, 0.1), (-0.38, -0.22, 0.11), (0.38, -0.22, 0.11),
    (-0.2, -0.27, 0.19), (0.2, -0.27, 0.19), (0.0, -0.31, 0.2),
    (-0.34, -0.04, 0.18), (0.34, -0.04, 0.18), (-0.3, 0.17, 0.17), (0.3, 0.17, 0.17),
    (-0.14, 0.3, 0.17), (0.14, 0.3, 0.17), (0.0, 0.02, 0.27), (0.0, 0.25, 0.18),
]


def cotton_candy(doc, cx, cy, w, face=True, stick=0.55, ow=None):
    """A pink-and-blue cotton candy on a striped stick; (cx, cy) is the middle of the fluff."""
    ow = ow or max(4.0, w * 0.022)
    # drawn about the origin, so candies of one size share their gradients
    doc.add(f'<g transform="translate({f(cx)} {f(cy)})">')
    cx = cy = 0
    # the stick first, so the fluff sits over its top
    if stick:
        sw, top, bottom = 0.085 * w, cy + 0.3 * w, cy + (0.42 + stick) * w
        x0 = cx - sw / 2
        stripes = doc.bands(x0, top, x0 + sw, bottom, 60, max(sw * 0.5, 12), [WHITE, PINK])
        doc.add(rect(x0, top, sw, bottom - top, rx=sw / 2, fill=stripes, stroke=OUTLINE,
                     sw=ow * 0.8))
        doc.add(rect(x0 + sw * 0.18, top, sw * 0.2, bottom - top - sw * 0.4, rx=sw * 0.1,
                     fill=WHITE, op=0.45))
    bubbles = [(cx + x * w, cy + y * w, r * w) for (x, y, r) in FLUFF]
    for (x, y, r) in bubbles:
        doc.add(circle(x, y, r + ow / 2, fill=OUTLINE))
    # one soft body, pink on the left melting into blue on the right
    body = doc.lin(cx - 0.45 * w, cy - 0.3 * w, cx + 0.45 * w, cy + 0.2 * w,
                   [(0, "#ff9ccb"), (0.38, "#ffb3d6"), (0.55, "#d9bdf3"), (0.7, "#aed8ff"),
                    (1, "#93c9f7")])
    for (x, y, r) in bubbles:
        doc.add(circle(x, y, r, fill=body))
    # each puff a little lighter at its top, so the lumps read as soft cotton
    for (x, y, r) in bubbles:
        lump = doc.rad_box([(0, WHITE, 0.6), (0.6, WHITE, 0.15), (1, WHITE, 0)])
        doc.add(circle(x - r * 0.2, y - r * 0.3, r * 0.9, fill=lump))
    # soft creases where upper puffs sit on lower ones
    for (x, y, r) in bubbles[4:11]:
        a0, a1 = math.radians(35), math.radians(145)
        rr = r * 0.93
        doc.add(path(f"M{f(x + rr * math.cos(a0))} {f(y + rr * math.sin(a0))} A{f(rr)} {f(rr)} 0 "
                     f"0 1 {f(x + rr * math.cos(a1))} {f(y + rr * math.sin(a1))}",
                     stroke="#9a63c4", sw=w * 0.012, op=0.22))
    for (x, y, r) in [(-0.2, -0.33, 0.06), (0.03, -0.4, 0.05), (-0.36, -0.1, 0.04),
                      (0.24, -0.32, 0.045), (0.38, -0.06, 0.035)]:
        doc.add(ellipse(cx + x * w, cy + y * w, r * w, r * w * 0.6, fill=WHITE, op=0.8))
    if face:
        ey, ex = cy + 0.06 * w, 0.115 * w
        for s in (-1, 1):
            doc.add(ellipse(cx + s * ex, ey, 0.036 * w, 0.05 * w, fill=OUTLINE))
            doc.add(circle(cx + s * ex - 0.011 * w, ey - 0.02 * w, 0.014 * w, fill=WHITE))
            doc.add(circle(cx + s * ex + 0.012 * w, ey + 0.016 * w, 0.006 * w, fill=WHITE))
            doc.add(ellipse(cx + s * 0.2 * w, cy + 0.15 * w, 0.048 * w, 0.03 * w,
                            fill="#ff6fae", op=0.55))
        my = cy + 0.13 * w
        mouth = (f"M{f(cx - 0.075 * w)} {f(my)} Q{f(cx)} {f(my + 0.03 * w)} "
                 f"{f(cx + 0.075 * w)} {f(my)} Q{f(cx + 0.06 * w)} {f(my + 0.12 * w)} {f(cx)} "
                 f"{f(my + 0.12 * w)} Q{f(cx - 0.06 * w)} {f(my + 0.12 * w)} "
                 f"{f(cx - 0.075 * w)} {f(my)} Z")
        doc.add(path(mouth, fill=OUTLINE, stroke=OUTLINE, sw=ow * 0.5))
        doc.add(ellipse(cx, my + 0.085 * w, 0.038 * w, 0.022 * w, fill="#ff6f9f"))
    doc.add("</g>")


def round_button(doc, cx, cy, r, base, light, dark, ow, rim=WHITE):
    """A glossy round button: a darker lip below, a light rim, a domed body and a shine."""
    doc.add(circle(cx, cy + r * 0.06, r, fill=dark, stroke=OUTLINE, sw=ow))
    body = doc.rad(cx - r * 0.25, cy - r * 0.35, r * 1.25, [(0, light), (0.6, base), (1, dark)])
    doc.add(circle(cx, cy - r * 0.02, r * 0.94, fill=body))
    doc.add(circle(cx, cy - r * 0.02, r * 0.89, stroke=rim, sw=r * 0.04, op=0.5))
    # the shine: a broad soft band and a crisp little spot
    doc.add(path(f"M{f(cx - r * 0.7)} {f(cy - r * 0.3)} "
                 f"A{f(r * 0.78)} {f(r * 0.78)} 0 0 1 {f(cx + r * 0.62)} {f(cy - r * 0.46)} "
                 f"Q{f(cx)} {f(cy - r * 0.52)} {f(cx - r * 0.7)} {f(cy - r * 0.3)} Z",
                 fill=WHITE, op=0.45))
    doc.add(ellipse(cx - r * 0.45, cy - r * 0.5, r * 0.11, r * 0.07, fill=WHITE, op=0.9,
                    extra=f'transform="rotate(-35 {f(cx - r * 0.45)} {f(cy - r * 0.5)})"'))


def scallop_band(doc, x0, x1, top, depth, n, fill, ow, stroke=OUTLINE):
    """A band from top down to a row of n half-round scallops, depth deep."""
    w = (x1 - x0) / n
    r = w / 2
    body = top + depth - r
    d = f"M{f(x0)} {f(top)} H{f(x1)} V{f(body)}"
    for i in range(n):
        xr = x1 - i * w
        d += f" A{f(r)} {f(r)} 0 0 1 {f(xr - w)} {f(body)}"
    d += " Z"
    doc.add(path(d, fill=fill, stroke=stroke, sw=ow))
    return d


# --------------------------------------------------------------------------------------------
# Splash

def splash_background(prefix="sb"):
    d = Doc(1440, 1920, prefix)
    sky = d.lin(0, 0, 0, 1920, [(0, "#ffb8dc"), (0.45, "#f6c6ec"), (1, "#d2c2ff")])
    d.add(rect(0, 0, 1440, 1920, fill=sky))
    glow = d.rad(720, 820, 760, [(0, WHITE, 0.75), (0.5, WHITE, 0.25), (1, WHITE, 0)])
    d.add(circle(720, 820, 760, fill=glow))
    # soft bokeh dots
    for (x, y, r, op) in [(160, 300, 70, 0.25), (1290, 250, 90, 0.22), (250, 1150, 60, 0.2),
                          (1230, 1050, 75, 0.2), (420, 140, 40, 0.3), (1060, 420, 36, 0.3),
                          (110, 760, 46, 0.25), (1350, 720, 50, 0.25)]:
        d.add(circle(x, y, r, fill=WHITE, op=op))
    # little clouds high up
    cloud(d, 260, 430, 300)
    cloud(d, 1180, 330, 340, flip=True)
    cloud(d, 760, 150, 220)
    # a bank of cloud along the bottom, deepening into lilac
    bank = [(x, 1770 + 40 * math.sin(x * 0.013), 120 + 30 * math.sin(x * 0.031 + 1))
            for x in range(-40, 1520, 110)]
    fill = d.lin(0, 1620, 0, 1920, [(0, WHITE), (1, "#f1e4ff")])
    puffs_outlined(d, bank, fill, "#e3b3e6", 8)
    d.add(rect(-10, 1840, 1460, 90, fill="#f1e4ff"))
    bank2 = [(x, 1880 + 30 * math.sin(x * 0.02 + 2), 95) for x in range(0, 1500, 130)]
    puffs_outlined(d, bank2, "#fdf5ff", "#e3b3e6", 8)
    d.add(rect(-10, 1900, 1460, 30, fill="#fdf5ff"))
    # sparkles
    for (x, y, r, c) in [(120, 560, 34, WHITE), (1330, 560, 30, YELLOW_LIGHT),
                         (300, 930, 22, WHITE), (1150, 880, 26, WHITE), (600, 300, 20, WHITE),
                         (880, 260, 28, YELLOW_LIGHT), (200, 1380, 26, WHITE),
                         (1260, 1420, 32, YELLOW_LIGHT), (1000, 1560, 18, WHITE),
                         (440, 1600, 20, WHITE)]:
        d.add(sparkle(x, y, r, c))
    for (x, y) in [(380, 620), (1030, 640), (160, 1000), (1300, 1200), (540, 1480),
                   (930, 1350), (700, 520)]:
        d.add(circle(x, y, 7, fill=WHITE, op=0.9))
    return d


def sparkle_into(doc, x, y, r, c=WHITE, ow=5, rot=0.0):
    doc.add(sparkle(x, y, r, c, OUTLINE, ow, rot=rot))


def logo(prefix="lg"):
    d = Doc(800, 900, prefix)
    glow = d.rad(400, 360, 400, [(0, WHITE, 0.8), (0.6, WHITE, 0.3), (1, WHITE, 0)])
    d.add(circle(400, 360, 400, fill=glow))
    cotton_candy(d, 400, 330, 560, stick=0.6)
    for (x, y, r, c, rot) in [(92, 150, 42, YELLOW_LIGHT, 0), (712, 112, 34, WHITE, 0.2),
                              (60, 470, 26, WHITE, 0.1), (742, 430, 44, YELLOW_LIGHT, 0),
                              (180, 720, 30, WHITE, 0), (640, 760, 36, YELLOW_LIGHT, 0.15),
                              (300, 40, 20, WHITE, 0), (560, 30, 16, WHITE, 0)]:
        sparkle_into(d, x, y, r, c, rot=rot)
    for (x, y, s) in [(130, 320, 22), (690, 620, 20)]:
        d.add(path(heart_d(x, y, s), fill=PINK, stroke=OUTLINE, sw=5))
    return d


def progress_frame(prefix="pf"):
    d = Doc(720, 96, prefix)
    d.add(rect(6, 10, 708, 80, rx=40, fill="#e7a9cf"))  # a soft lip under the bar
    d.add(rect(6, 6, 708, 80, rx=40, fill=WHITE, stroke=OUTLINE, sw=10))
    inner = d.lin(0, 18, 0, 78, [(0, "#f6d9ea"), (0.35, "#fff4fa"), (1, WHITE)])
    d.add(rect(18, 18, 684, 56, rx=28, fill=inner))
    return d


def progress_fill(prefix="pp"):
    """Drawn at full length; the game stretches its width with the progress."""
    d = Doc(684, 56, prefix)
    candy = d.stripes(0, 0, 684, 684 * 0.14, [PINK, "#ff9fcb"], 22)
    d.add(rect(2, 2, 680, 52, rx=26, fill=candy, stroke=PINK_DEEP, sw=4))
    shade = d.lin(0, 0, 0, 56, [(0, WHITE, 0.55), (0.45, WHITE, 0.08), (0.7, WHITE, 0),
                                (1, "#b8306e", 0.3)])
    d.add(rect(2, 2, 680, 52, rx=26, fill=shade))
    d.add(rect(22, 10, 640, 11, rx=5.5, fill=WHITE, op=0.65))
    return d


# --------------------------------------------------------------------------------------------
# Home

def candy_pole(d, x0, top, bottom, w=44):
    d.add(f'<g transform="translate({f(x0)} 0)">')  # both poles share one stripe gradient
    x = 0
    stripes = d.bands(x - w / 2, top, x + w / 2, bottom, 60, 28, [WHITE, PINK])
    d.add(rect(x - w / 2, top, w, bottom - top, rx=w / 2, fill=stripes, stroke=OUTLINE,
               sw=9))
    d.add(rect(x - w / 2 + 8, top + 14, 9, bottom - top - 28, rx=4.5, fill=WHITE, op=0.5))
    d.add("</g>")


def jar(d, x, base, w, h, candies):
    """A glass jar of sweets standing on base, centred on x."""
    top = base - h
    d.add(rect(x - w / 2, top, w, h, rx=w * 0.22, fill="#eaf7ff", stroke=OUTLINE, sw=9))
    for (cx, cy, r, c) in candies:
        d.add(circle(x + cx * w, base - cy * h, r * w, fill=c, stroke=OUTLINE, sw=4))
    glass = d.lin(x - w / 2, 0, x + w / 2, 0, [(0, WHITE, 0.0), (0.15, WHITE, 0.6),
                                               (0.3, WHITE, 0.0), (1, WHITE, 0.0)])
    d.add(rect(x - w / 2, top, w, h, rx=w * 0.22, fill=glass))
    d.add(rect(x - w * 0.58, top - 34, w * 1.16, 44, rx=16, fill=PINK, stroke=OUTLINE, sw=9))
    d.add(rect(x - w * 0.48, top - 26, w * 0.9, 10, rx=5, fill=WHITE, op=0.5))


def machine(d, x, base):
    """A little cotton-candy machine on the counter: cart, bowl and a cloud of candy."""
    # cart
    d.add(rect(x - 150, base - 130, 300, 130, rx=26, fill=YELLOW, stroke=OUTLINE, sw=10))
    d.add(rect(x - 130, base - 116, 260, 22, rx=11, fill=WHITE, op=0.5))
    for s in (-1, 1):
        d.add(circle(x + s * 88, base - 56, 24, fill=PINK, stroke=OUTLINE, sw=7))
        d.add(circle(x + s * 88 - 7, base - 63, 7, fill=WHITE, op=0.7))
    d.add(path(heart_d(x, base - 60, 26), fill=CORAL, stroke=OUTLINE, sw=6))
    # bowl
    bowl = d.lin(x - 170, 0, x + 170, 0, [(0, "#a9d8f5"), (0.3, "#e9f7ff"), (1, "#8cc3ea")])
    d.add(path(f"M{x - 175} {base - 210} L{x + 175} {base - 210} "
               f"Q{x + 160} {base - 128} {x} {base - 126} Q{x - 160} {base - 128} "
               f"{x - 175} {base - 210} Z", fill=bowl, stroke=OUTLINE, sw=10))
    # candy rising out of the bowl
    puffs = [(x - 112, base - 222, 40), (x + 112, base - 222, 40), (x - 56, base - 240, 50),
             (x + 56, base - 242, 50), (x, base - 262, 52)]
    for (px, py, r) in puffs:
        d.add(circle(px, py, r + 5, fill=OUTLINE))
    body = d.lin(x - 150, 0, x + 150, 0, [(0, "#ff9ccb"), (0.4, "#ffb3d6"), (0.6, "#d9bdf3"),
                                          (1, "#9fd0fb")])
    for (px, py, r) in puffs:
        d.add(circle(px, py, r, fill=body))
    lump = d.rad_box([(0, WHITE, 0.6), (0.6, WHITE, 0.15), (1, WHITE, 0)])
    for (px, py, r) in puffs:
        d.add(circle(px - r * 0.2, py - r * 0.3, r * 0.9, fill=lump))
    d.add(ellipse(x - 24, base - 292, 18, 10, fill=WHITE, op=0.7))
    d.add(rect(x - 182, base - 222, 364, 26, rx=13, fill="#d2ecfb", stroke=OUTLINE, sw=9))


def home_background(prefix="hb"):
    d = Doc(1440, 1920, prefix)
    sky = d.lin(0, 0, 0, 1920, [(0, "#8ecfff"), (0.5, "#cdeaff"), (0.78, "#ffe6f3")])
    d.add(rect(0, 0, 1440, 1920, fill=sky))
    # calm sun rays behind the Play button
    cx, cy = 720, 990
    for i in range(18):
        a0 = i * 2 * math.pi / 18
        a1 = a0 + math.pi / 18
        p = [(cx, cy), (cx + 1500 * math.cos(a0), cy + 1500 * math.sin(a0)),
             (cx + 1500 * math.cos(a1), cy + 1500 * math.sin(a1))]
        d.add(path(poly(p), fill=WHITE, op=0.13))
    glow = d.rad(cx, cy, 560, [(0, WHITE, 0.85), (0.45, WHITE, 0.35), (1, WHITE, 0)])
    d.add(circle(cx, cy, 560, fill=glow))
    # clouds
    cloud(d, 200, 760, 280, outline="#b9d9f2")
    cloud(d, 1260, 700, 300, outline="#b9d9f2", flip=True)
    cloud(d, 420, 1300, 200, outline="#b9d9f2")
    cloud(d, 1080, 1330, 230, outline="#b9d9f2", flip=True)
    for (x, y, r) in [(560, 700, 18), (900, 690, 22), (430, 1180, 16), (1010, 1210, 18),
                      (330, 600, 14), (1120, 560, 16)]:
        d.add(sparkle(x, y, r, WHITE, op=0.95))
    # the stall: poles, counter and goodies
    candy_pole(d, 215, 180, 1600)
    candy_pole(d, 1225, 180, 1600)
    # counter top and front
    d.add(rect(-20, 1580, 1520, 70, rx=28, fill="#ffd9e8", stroke=OUTLINE, sw=10))
    d.add(rect(0, 1596, 1440, 14, rx=7, fill=WHITE, op=0.6))
    front = d.stripes(-30, 0, 1470, 0, [MINT, MINT_LIGHT], 25)
    d.add(rect(-20, 1640, 1520, 360, fill=front, stroke=OUTLINE, sw=10))
    front_shade = d.lin(0, 1640, 0, 1920, [(0, "#2f7a66", 0.22), (0.25, "#2f7a66", 0.0),
                                           (1, "#2f7a66", 0.12)])
    d.add(rect(-20, 1640, 1520, 360, fill=front_shade))
    trim = d.stripes(-30, 0, 1470, 0, [PINK, PINK_LIGHT], 25)
    scallop_band(d, -30, 1470, 1640, 66, 25, trim, 9)
    for i in range(25):
        x = -30 + (i + 0.5) * 60
        d.add(circle(x, 1676, 8, fill=WHITE, op=0.85))
    machine(d, 720, 1588)
    # the awning over everything
    d.add(rect(-20, 0, 1520, 60, fill="#ffd9e8"))
    stripes = d.stripes(-30, 0, 1470, 0, [PINK, WHITE], 12)
    scallop_band(d, -30, 1470, 40, 250, 12, stripes, 11)
    awning_shade = d.lin(0, 40, 0, 290, [(0, "#a3306a", 0.28), (0.3, "#a3306a", 0.0),
                                         (0.8, "#a3306a", 0.0), (1, "#a3306a", 0.18)])
    d.add(path(scallop_d(-30, 1470, 40, 250, 12), fill=awning_shade))
    d.add(rect(-20, 18, 1520, 46, rx=23, fill=YELLOW, stroke=OUTLINE, sw=10))
    d.add(rect(0, 26, 1440, 12, rx=6, fill=WHITE, op=0.6))
    for i in range(12):
        x = -30 + (i + 0.5) * 125
        d.add(ellipse(x, 230, 26, 12, fill=WHITE, op=0.35))
    return d


# The goodies of the stall (balloons, sweet jars, cotton candies rising behind them) lie in the
# middle 800 of the background, in a picture of their own, so that every screen from 9:21 to
# 3:4 shows them whole: the background's sides are only sky, poles and counter.
GOODIES = (320, 880, 800, 760)  # x, y, width, height in the background's frame


def home_goodies(prefix="hg"):
    gx, gy, gw, gh = GOODIES
    d = Doc(gw, gh, prefix)
    d.add(f'<g transform="translate({-gx} {-gy})">')
    balloon(d, 395, 950, 62, "#ffd45e", "#fff5c4", "#f2b03a", (440, 1500))
    balloon(d, 478, 1088, 54, "#9fe8c8", "#e4fff2", "#5fcfa5", (452, 1500))
    balloon(d, 1045, 950, 62, "#c9a7f5", "#f1e6ff", "#a07fe0", (1000, 1500))
    balloon(d, 962, 1088, 52, PINK, "#ffe0ef", PINK_DEEP, (988, 1500))
    # cotton candies on sticks in a holder behind each jar
    for (hx, flip) in [(445, 1), (995, -1)]:
        for (dx, dy, w) in [(-30 * flip, -260, 120), (30 * flip, -300, 130)]:
            cotton_candy(d, hx + dx, 1588 + dy, w, face=False, stick=1.0, ow=6)
        d.add(rect(hx - 52, 1588 - 70, 104, 74, rx=18, fill=LILAC, stroke=OUTLINE, sw=9))
    jar(d, 430, 1588, 130, 150, [(-0.22, 0.2, 0.16, PINK), (0.2, 0.22, 0.16, YELLOW),
                                  (0.0, 0.5, 0.16, BLUE), (-0.2, 0.75, 0.15, MINT),
                                  (0.22, 0.72, 0.15, LILAC)])
    jar(d, 1010, 1588, 130, 150, [(-0.2, 0.2, 0.16, LILAC), (0.22, 0.2, 0.16, CORAL),
                                   (0.0, 0.48, 0.16, YELLOW), (-0.2, 0.74, 0.15, BLUE),
                                   (0.22, 0.74, 0.15, PINK)])
    d.add("</g>")
    return d


def scallop_d(x0, x1, top, depth, n):
    w = (x1 - x0) / n
    r = w / 2
    body = top + depth - r
    d = f"M{f(x0)} {f(top)} H{f(x1)} V{f(body)}"
    for i in range(n):
        xr = x1 - i * w
        d += f" A{f(r)} {f(r)} 0 0 1 {f(xr - w)} {f(body)}"
    return d + " Z"


def play_button(prefix="pl"):
    d = Doc(360, 360, prefix)
    round_button(d, 180, 176, 164, "#ff5fa8", "#ffc0dd", "#d93d86", 14)
    # the white play triangle, rounded, with its own soft shadow
    tri = [(142, 104), (142, 248), (262, 176)]
    shadow = [(x + 4, y + 8) for (x, y) in tri]
    d.add(path(poly(shadow), fill="#b52a6c", stroke="#b52a6c", sw=34, op=0.5))
    d.add(path(poly(tri), fill=WHITE, stroke=OUTLINE, sw=44))
    d.add(path(poly(tri), fill=WHITE, stroke=WHITE, sw=22))
    return d


def speaker(d, cx, cy, s, waves=True):
    """A white speaker with sound waves, s = about the icon's half width."""
    body = [(cx - s * 0.95, cy - s * 0.32), (cx - s * 0.45, cy - s * 0.32),
            (cx + s * 0.1, cy - s * 0.78), (cx + s * 0.1, cy + s * 0.78),
            (cx - s * 0.45, cy + s * 0.32), (cx - s * 0.95, cy + s * 0.32)]
    d.add(path(poly(body), fill=WHITE, stroke=OUTLINE, sw=s * 0.42))
    d.add(path(poly(body), fill=WHITE, stroke=WHITE, sw=s * 0.16))
    if waves:
        for (r, w) in [(0.45, 0.16), (0.82, 0.16)]:
            a = 0.75
            x0, y0 = cx + s * 0.28 + s * r * math.cos(a), cy - s * r * math.sin(a)
            x1, y1 = x0, cy + s * r * math.sin(a)
            arc = f"M{f(x0)} {f(y0)} A{f(s * r)} {f(s * r)} 0 0 1 {f(x1)} {f(y1)}"
            d.add(path(arc, stroke=OUTLINE, sw=s * (w + 0.26)))
            d.add(path(arc, stroke=WHITE, sw=s * w))


def sound_button(prefix="sd"):
    d = Doc(170, 170, prefix)
    round_button(d, 85, 83, 76, "#62b8f5", "#c9ebff", "#3f93d6", 10)
    speaker(d, 80, 84, 50)
    return d


def sound_off(prefix="so"):
    """Lies exactly over the Sound button: a red slash across the speaker."""
    d = Doc(170, 170, prefix)
    a, b = (34, 32), (136, 134)
    line = f"M{a[0]} {a[1]} L{b[0]} {b[1]}"
    d.add(path(line, stroke=WHITE, sw=46))  # a white halo keeps it apart from the speaker
    d.add(path(line, stroke=OUTLINE, sw=34))
    d.add(path(line, stroke=CORAL, sw=20))
    d.add(path(f"M{a[0] + 3} {a[1] - 2} L{b[0] - 12} {b[1] - 17}", stroke="#ffc2c9", sw=5,
               op=0.9))
    return d


def title_plate(prefix="tp"):
    """A fairground banner behind the title text: ribbon tails and a bulb-lit plate."""
    d = Doc(900, 260, prefix)
    # ribbon tails behind the plate
    for s in (-1, 1):
        cx = 450 + s * 370
        tail = [(cx - s * 60, 70), (cx + s * 74, 70), (cx + s * 30, 145), (cx + s * 74, 222),
                (cx - s * 60, 222)]
        d.add(path(poly(tail), fill="#ff8fc2", stroke=OUTLINE, sw=10))
        fold = [(cx - s * 60, 190), (cx - s * 10, 222), (cx - s * 60, 222)]
        d.add(path(poly(fold), fill="#d9508f", stroke=OUTLINE, sw=8))
    # the plate
    d.add(rect(70, 18, 760, 212, rx=70, fill="#e45f9e", stroke=OUTLINE, sw=12))
    body = d.lin(0, 20, 0, 220, [(0, "#fff4fa"), (0.7, WHITE), (1, "#ffe3f0")])
    d.add(rect(96, 42, 708, 160, rx=52, fill=body, stroke=OUTLINE, sw=6))
    d.add(rect(120, 52, 660, 26, rx=13, fill=WHITE, op=0.9))
    # marquee bulbs along the pink border
    bulbs = []
    for i in range(13):
        bulbs.append((140 + i * 620 / 12, 30))
        bulbs.append((140 + i * 620 / 12, 218))
    for (x, y) in bulbs + [(82, 124), (818, 124)]:
        d.add(circle(x, y, 8, fill=YELLOW_LIGHT, stroke="#b8477e", sw=3))
    for (x, y) in [(60, 40), (846, 40)]:
        sparkle_into(d, x, y, 26, YELLOW_LIGHT, ow=5)
    return d


# --------------------------------------------------------------------------------------------
# Curtain

def drape(prefix, side):
    """One velvet drape, 760 x 1920; side -1 is the left drape (its inner edge on the right)."""
    d = Doc(760, 1920, prefix)
    # folds: a horizontal run of light and shade across the velvet
    stops = []
    folds = 6
    for i in range(folds):
        a = i / folds
        stops += [(a, "#d83c74"), (a + 0.35 / folds, "#ff7aa8"), (a + 0.55 / folds, "#ff8fb6"),
                  (a + 0.85 / folds, "#ec557f")]
    stops.append((1, "#d83c74"))
    velvet = d.lin(0, 0, 760, 0, stops)
    d.add(rect(0, 0, 760, 1920, fill=velvet))
    # soft depth: darker at the top under the valance and at the floor
    depth = d.lin(0, 0, 0, 1920, [(0, "#7a1c48", 0.35), (0.12, "#7a1c48", 0.0),
                                  (0.85, "#7a1c48", 0.0), (1, "#7a1c48", 0.3)])
    d.add(rect(0, 0, 760, 1920, fill=depth))
    # the lines where folds turn, curving a little towards the hem
    for i in range(1, folds):
        x = i * 760 / folds - 10
        d.add(path(f"M{f(x)} 220 C{f(x - 8)} 900 {f(x + 10)} 1500 {f(x + 4 * side)} 1920",
                   stroke="#a8285c", sw=5, op=0.35))
        d.add(path(f"M{f(x + 40)} 240 C{f(x + 34)} 900 {f(x + 52)} 1500 {f(x + 46)} 1900",
                   stroke=WHITE, sw=6, op=0.18))
    # gold fringe along the hem (no side outlines: the drape's sides meet the screen's edge or
    # the other drape)
    hem = d.lin(0, 1800, 0, 1920, [(0, YELLOW_LIGHT), (0.5, YELLOW), (1, YELLOW_DEEP)])
    for x in range(6, 760, 26):
        d.add(rect(x - 7, 1846, 14, 80, rx=7, fill=YELLOW, stroke="#c98626", sw=3))
    d.add(rect(0, 1816, 760, 40, fill=hem))
    d.add(path("M0 1816 H760 M0 1856 H760", stroke=OUTLINE, sw=8))
    # candy-striped scalloped valance on top
    colors = [PINK_LIGHT, WHITE] if side < 0 else [WHITE, PINK_LIGHT]
    stripes = d.stripes(0, 0, 760, 0, colors, 8)
    band = scallop_d(0, 760, 0, 230, 8)
    d.add(path(band, fill=stripes))
    shade = d.lin(0, 0, 0, 230, [(0, "#a3306a", 0.25), (0.4, "#a3306a", 0.0),
                                 (1, "#a3306a", 0.15)])
    d.add(path(band, fill=shade))
    edge = band[band.index("V"):].split(" ", 1)[1].rsplit(" Z", 1)[0]  # the scallops only
    d.add(path(f"M760 {f(230 - 47.5)} {edge}", stroke=OUTLINE, sw=10))
    d.add(rect(0, 0, 760, 44, fill=YELLOW))
    d.add(path("M0 44 H760", stroke=OUTLINE, sw=10))
    d.add(rect(0, 12, 760, 12, fill=WHITE, op=0.55))
    for i in range(8):
        x = (i + 0.5) * 95
        d.add(circle(x, 206, 11, fill=YELLOW_LIGHT, stroke=OUTLINE, sw=5))
    # gold braid down the inner edge, centred 40 in, so the closed drapes show one braid
    ix = 760 - 40 if side < 0 else 40
    braid = d.lin(ix - 22, 0, ix + 22, 0, [(0, YELLOW_DEEP), (0.4, YELLOW_LIGHT), (1, YELLOW_DEEP)])
    d.add(rect(ix - 22, -20, 44, 1960, fill=braid, stroke=OUTLINE, sw=8))
    for y in range(70, 1900, 64):
        d.add(ellipse(ix, y, 14, 20, fill="#fff6cf", stroke="#c98626", sw=3))
    return d


def emblem(prefix="em"):
    """The medallion shown where the drapes meet while the curtain is closed."""
    d = Doc(440, 440, prefix)
    c = 220
    # a rosette edge of round bumps
    bumps = [(c + 182 * math.cos(i * 2 * math.pi / 20), c + 182 * math.sin(i * 2 * math.pi / 20),
              34) for i in range(20)]
    puffs_outlined(d, bumps, YELLOW, OUTLINE, 10)
    d.add(circle(c, c, 184, fill=YELLOW))
    ring = d.rad(c - 40, c - 60, 260, [(0, YELLOW_LIGHT), (0.7, YELLOW), (1, YELLOW_DEEP)])
    d.add(circle(c, c, 176, fill=ring, stroke=OUTLINE, sw=8))
    face = d.rad(c - 30, c - 50, 200, [(0, WHITE), (0.6, "#fff0f7"), (1, "#ffd3e8")])
    d.add(circle(c, c, 142, fill=face, stroke=OUTLINE, sw=10))
    cotton_candy(d, c, c - 34, 220, stick=0.36, ow=6)
    for (x, y, r) in [(120, 130, 16), (326, 150, 12), (318, 300, 14)]:
        sparkle_into(d, x, y, r, YELLOW_LIGHT, ow=4)
    return d


# --------------------------------------------------------------------------------------------
# Common buttons (base and icons share one 170 x 170 frame, so icons lie straight on the base)

def button_base(prefix="bb"):
    d = Doc(170, 170, prefix)
    round_button(d, 85, 83, 76, "#ffc53d", "#fff1b0", "#f09a22", 10)
    return d


def icon_outlined(d, draw):
    """Draws a white icon with the plum outline: once thick in plum, once in white."""
    draw(OUTLINE, 1)
    draw(WHITE, 0)


def icon_home(prefix="ih"):
    d = Doc(170, 170, prefix)

    def draw(col, outer):
        grow = 9 if outer else 0
        roof = [(85, 42), (130, 84), (40, 84)]
        d.add(path(poly(roof), fill=col, stroke=col, sw=16 + grow * 2))
        d.add(rect(52 - grow, 76 - grow, 66 + 2 * grow, 52 + 2 * grow, rx=8 + grow, fill=col))
        d.add(rect(108 - grow, 46 - grow, 14 + 2 * grow, 30 + 2 * grow, rx=4 + grow, fill=col))
    icon_outlined(d, draw)
    d.add(rect(74, 98, 22, 30, rx=8, fill=YELLOW_DEEP, stroke=OUTLINE, sw=5))
    return d


def arrow_d(cx, cy, s, direction):
    """A chunky arrow pointing right (direction 1) or left (-1), about 2s long."""
    k = direction
    pts = [(-0.9, -0.22), (0.05, -0.22), (0.05, -0.62), (0.9, 0.0), (0.05, 0.62), (0.05, 0.22),
           (-0.9, 0.22)]
    return poly([(cx + k * x * s, cy + y * s) for (x, y) in pts])


def icon_arrow(prefix, direction):
    d = Doc(170, 170, prefix)
    a = arrow_d(85, 84, 52, direction)
    d.add(path(a, fill=OUTLINE, stroke=OUTLINE, sw=34))
    d.add(path(a, fill=WHITE, stroke=WHITE, sw=16))
    return d


def icon_replay(prefix="ir"):
    """A round arrow turning clockwise, its head at the top left."""
    d = Doc(170, 170, prefix)
    cx, cy, r = 85, 90, 40
    a0, a1 = math.radians(-80), math.radians(195)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    arc = f"M{f(x0)} {f(y0)} A{r} {r} 0 1 1 {f(x1)} {f(y1)}"
    tx, ty = -math.sin(a1), math.cos(a1)  # direction of travel at the arc's end
    nx, ny = math.cos(a1), math.sin(a1)   # outwards from the middle
    head = [(x1 + tx * 30, y1 + ty * 30), (x1 + nx * 24 - tx * 4, y1 + ny * 24 - ty * 4),
            (x1 - nx * 24 - tx * 4, y1 - ny * 24 - ty * 4)]
    for col, w, hw in [(OUTLINE, 40, 20), (WHITE, 20, 4)]:
        d.add(path(arc, stroke=col, sw=w))
        d.add(path(poly(head), fill=col, stroke=col, sw=hw))
    return d


# --------------------------------------------------------------------------------------------
# Mock-ups of whole screens, 1080 x 1920 (a 3:4 tablet and a 9:21 phone for the home screen)

def mock_home(w=1080, sound_on=True, name="home"):
    m = Doc(w, 1920, f"m{name}")
    m.embed(home_background(f"{name}a"), (w - 1440) / 2, 0)
    gx, gy, gw, gh = GOODIES
    m.embed(home_goodies(f"{name}g"), (w - 1440) / 2 + gx, gy)
    # the banner shrinks to fit a narrow screen, 24 units in from each edge
    k = min(1.0, (w / 2 - 24) / 450)
    m.embed(title_plate(f"{name}b"), w / 2 - 450 * k, 530 - 130 * k, 900 * k, 260 * k)
    m.embed(play_button(f"{name}c"), w / 2 - 180, 990 - 180)
    m.embed(sound_button(f"{name}d"), 40, 1920 - 40 - 170)
    if not sound_on:
        m.embed(sound_off(f"{name}e"), 40, 1920 - 40 - 170)
    return m


def mock_splash(progress=0.6):
    m = Doc(1080, 1920, "msp")
    m.embed(splash_background("spa"), -180, 0)
    m.embed(logo("spb"), 140, 360)
    m.embed(progress_frame("spc"), 180, 1560)
    m.embed(progress_fill("spd"), 198, 1578, 56 + 628 * progress, 56)
    return m


def mock_curtain(opened=0.0, name="curtain"):
    m = mock_home(1080, True, f"{name}h")
    shift = opened * (540 + 40)
    m.embed(drape(f"{name}l", -1), 540 + 40 - 760 - shift, 0)
    m.embed(drape(f"{name}r", 1), 540 - 40 + shift, 0)
    if opened == 0:
        m.embed(emblem(f"{name}e"), 540 - 220, 960 - 220)
    return m


def mock_buttons():
    m = Doc(1080, 1920, "mbt")
    m.embed(home_background("bta"), -180, 0)
    for i, icon in enumerate([icon_home("btb"), icon_arrow("btc", -1), icon_arrow("btd", 1),
                              icon_replay("bte")]):
        x = 90 + i * 240
        m.embed(button_base(f"btf{i}"), x, 1000)
        m.embed(icon, x, 1000)
    m.embed(sound_button("btg"), 300, 1300)
    m.embed(sound_button("bth"), 600, 1300)
    m.embed(sound_off("bti"), 600, 1300)
    return m


# --------------------------------------------------------------------------------------------

PICTURES = {
    "splash/background.svg": (splash_background, "Splash sky, 1440 x 1920"),
    "splash/logo.svg": (logo, "Splash logo: a happy cotton candy, 800 x 900"),
    "splash/progress_frame.svg": (progress_frame, "Splash progress bar frame, 720 x 96"),
    "splash/progress_fill.svg": (progress_fill, "Splash progress fill, 684 x 56, stretched in x"),
    "home/background.svg": (home_background, "Home candy stall, 1440 x 1920"),
    "home/play_button.svg": (play_button, "Home Play button, 360 x 360"),
    "home/sound_button.svg": (sound_button, "Home Sound button, 170 x 170"),
    "home/sound_off.svg": (sound_off, "Sound-off mark over the Sound button, 170 x 170"),
    "home/title_plate.svg": (title_plate, "Banner behind the title text, 900 x 260"),
    "home/goodies.svg": (home_goodies, "Balloons, jars and candies of the stall, 800 x 760"),
    "curtain/drape_left.svg": (lambda: drape("dl", -1), "Left curtain drape, 760 x 1920"),
    "curtain/drape_right.svg": (lambda: drape("dr", 1), "Right curtain drape, 760 x 1920"),
    "curtain/emblem.svg": (emblem, "Medallion where the closed drapes meet, 440 x 440"),
    "common/button_base.svg": (button_base, "Round button base, 170 x 170"),
    "common/icon_home.svg": (icon_home, "Home icon over the button base, 170 x 170"),
    "common/icon_back.svg": (lambda: icon_arrow("ib", -1), "Back arrow over the base, 170 x 170"),
    "common/icon_next.svg": (lambda: icon_arrow("in", 1), "Next arrow over the base, 170 x 170"),
    "common/icon_replay.svg": (icon_replay, "Replay arrow over the base, 170 x 170"),
}

MOCKUPS = {
    "splash.svg": lambda: mock_splash(0.6),
    "home.svg": lambda: mock_home(1080),
    "home_sound_off.svg": lambda: mock_home(1080, False, "hso"),
    "home_tablet.svg": lambda: mock_home(1440, True, "htb"),
    "home_tall_phone.svg": lambda: mock_home(823, True, "htp"),
    "curtain_closed.svg": lambda: mock_curtain(0.0),
    "curtain_opening.svg": lambda: mock_curtain(0.45, "cop"),
    "buttons.svg": mock_buttons,
}


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    out = output_root(ROOT)
    art = os.path.join(out, "assets", "art", "shell")
    mock = os.path.join(out, "tools", "art", "mockups")
    for rel, (make, note) in PICTURES.items():
        write(os.path.join(art, rel), make().svg(note))
    for rel, make in MOCKUPS.items():
        write(os.path.join(mock, rel), make().svg("Mock-up: " + rel[:-4].replace("_", " ")))


if __name__ == "__main__":
    main()
