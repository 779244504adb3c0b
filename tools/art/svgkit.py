"""Small drawing kit for the shell art: documents, gradients and the recurring shapes.

Everything it writes stays inside what SDL_image's nanosvg draws: paths, rects, circles,
ellipses, groups with transforms, solid and gradient fills and strokes. Soft shading is
layered translucent shapes; stripes are gradients with hard stops, so a shape's own outline
clips them (nanosvg has no clipPath).
"""

import argparse
import math

OUTLINE = "#6b2f63"  # the one plum outline every friendly shape shares

# The palette: bright pastels under the one plum outline; every picture's script draws from it.
PINK = "#ff7eb9"
PINK_LIGHT = "#ffc2df"
PINK_PALE = "#ffe3f0"
PINK_DEEP = "#e8508f"
BLUE = "#8fd0ff"
BLUE_LIGHT = "#d6efff"
BLUE_DEEP = "#5aa9e6"
LILAC = "#c9a7f5"
LILAC_LIGHT = "#ede2ff"
LILAC_DEEP = "#a07fe0"
MINT = "#8fe3c3"
MINT_LIGHT = "#d4f7e8"
MINT_DEEP = "#4fc79c"
YELLOW = "#ffd45e"
YELLOW_LIGHT = "#fff1b8"
YELLOW_DEEP = "#f4a93a"
CORAL = "#ff5d73"
WHITE = "#ffffff"


def output_root(checkout):
    """The folder the drawing scripts write under: the checkout itself, or with `--out DIR` an
    empty folder that gets the same layout, so a fresh drawing can be compared with the
    committed one (scripts/test does)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=checkout,
                        help="write under DIR (assets/art/..., tools/art/mockups/...) instead of "
                        "the checkout")
    return parser.parse_args().out


def f(v):
    """Short number text: two decimals at most, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Doc:
    """One SVG document (or one piece of a mock-up): gradient defs plus a body of elements."""

    def __init__(self, w, h, prefix="g"):
        self.w, self.h = w, h
        self.prefix = prefix
        self.defs = []
        self.body = []
        self.count = 0
        self.known = {}  # gradient text -> id, so identical gradients are written once

    def add(self, text):
        self.body.append(text)

    def _id(self):
        self.count += 1
        return f"{self.prefix}{self.count}"

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            extra = f' stop-opacity="{f(op)}"' if op != 1 else ""
            out.append(f'<stop offset="{f(off)}" stop-color="{col}"{extra}/>')
        return "".join(out)

    def _gradient(self, kind, params, stops):
        key = (kind, params, self._stops(stops))
        if key not in self.known:
            gid = self._id()
            self.known[key] = gid
            self.defs.append(f'<{kind} id="{gid}" {params}>{key[2]}</{kind}>')
        return f"url(#{self.known[key]})"

    def lin(self, x1, y1, x2, y2, stops):
        return self._gradient("linearGradient", f'gradientUnits="userSpaceOnUse" x1="{f(x1)}" '
                              f'y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"', stops)

    def rad(self, cx, cy, r, stops):
        return self._gradient("radialGradient", f'gradientUnits="userSpaceOnUse" cx="{f(cx)}" '
                              f'cy="{f(cy)}" r="{f(r)}"', stops)

    def rad_box(self, stops):
        """A radial gradient filling each shape's own box, shared by every shape that uses it."""
        return self._gradient("radialGradient", 'cx="0.5" cy="0.5" r="0.5"', stops)

    def stripes(self, x1, y1, x2, y2, colors, n):
        """A gradient of n hard-edged bands along (x1,y1)-(x2,y2), cycling through colors."""
        stops = []
        for i in range(n):
            c = colors[i % len(colors)]
            stops.append((i / n, c))
            stops.append(((i + 1) / n, c))
        return self.lin(x1, y1, x2, y2, stops)

    def bands(self, x0, y0, x1, y1, angle, band, colors):
        """Hard-edged bands about band wide across the box, running at angle degrees from
        horizontal (0 = vertical bands side by side, 90 = horizontal ones stacked)."""
        a = math.radians(angle)
        ux, uy = math.cos(a), math.sin(a)
        proj = [x * ux + y * uy for x in (x0, x1) for y in (y0, y1)]
        lo, hi = min(proj), max(proj)
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        pc = cx * ux + cy * uy
        n = max(1, round((hi - lo) / band))
        return self.stripes(cx + ux * (lo - pc), cy + uy * (lo - pc), cx + ux * (hi - pc),
                            cy + uy * (hi - pc), colors, n)

    def svg(self, comment=""):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(self.w)}" '
                f'height="{f(self.h)}" viewBox="0 0 {f(self.w)} {f(self.h)}">\n')
        note = f"<!-- {comment} -->\n" if comment else ""
        defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n" if self.defs else ""
        return head + note + defs + "\n".join(self.body) + "\n</svg>\n"

    def embed(self, piece, x, y, w=None, h=None):
        """Places another document's drawing here (for mock-ups), scaled to w x h."""
        w = piece.w if w is None else w
        h = piece.h if h is None else h
        # the piece's ids carry its own prefix, so its gradients cannot clash with ours
        self.defs.extend(piece.defs)
        self.add(f'<g transform="translate({f(x)} {f(y)}) scale({f(w / piece.w)} '
                 f'{f(h / piece.h)})">')
        self.body.extend(piece.body)
        self.add("</g>")


def attrs(fill=None, stroke=None, sw=None, op=None, extra=""):
    out = []
    out.append(f'fill="{fill}"' if fill else 'fill="none"')
    if stroke:
        out.append(f'stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" '
                   'stroke-linecap="round"')
    if op is not None and op != 1:
        out.append(f'opacity="{f(op)}"')
    if extra:
        out.append(extra)
    return " ".join(out)


def circle(cx, cy, r, **kw):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(**kw)}/>'


def rect(x, y, w, h, rx=0, **kw):
    r = f' rx="{f(rx)}" ry="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} {attrs(**kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def poly(points, close=True):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in points)
    return d + (" Z" if close else "")


def sparkle_d(x, y, r, pinch=0.16, rot=0.0):
    """A four-pointed twinkle with softly curved sides."""
    pts = []
    for i in range(4):
        a = rot + i * math.pi / 2
        pts.append((x + r * math.sin(a), y - r * math.cos(a)))
    c = r * pinch
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(4):
        a = rot + i * math.pi / 2 + math.pi / 4
        qx, qy = x + c * math.sin(a), y - c * math.cos(a)
        nx, ny = pts[(i + 1) % 4]
        d += f" Q{f(qx)} {f(qy)} {f(nx)} {f(ny)}"
    return d + " Z"


def sparkle(x, y, r, fill="#ffffff", stroke=None, sw=0, op=1, rot=0.0):
    return path(sparkle_d(x, y, r, rot=rot), fill=fill, stroke=stroke, sw=sw, op=op)


def heart_d(x, y, s):
    """A heart of width about 2s centred on (x, y)."""
    return (f"M{f(x)} {f(y + s * 0.85)} "
            f"C{f(x - s * 1.25)} {f(y + s * 0.05)} {f(x - s * 0.95)} {f(y - s * 0.95)} "
            f"{f(x)} {f(y - s * 0.35)} "
            f"C{f(x + s * 0.95)} {f(y - s * 0.95)} {f(x + s * 1.25)} {f(y + s * 0.05)} "
            f"{f(x)} {f(y + s * 0.85)} Z")


def puffs_outlined(doc, bubbles, fill, outline=OUTLINE, ow=10, shade=None):
    """A union of circles with one outline round the whole: strokes first, fills on top."""
    for (x, y, r) in bubbles:
        doc.add(circle(x, y, r + ow / 2, fill=outline))
    for (x, y, r) in bubbles:
        doc.add(circle(x, y, r, fill=fill))
    if shade:
        for (x, y, r) in bubbles:
            doc.add(circle(x, y, r, fill=shade))


CLOUD = [(-0.34, 0.08, 0.17), (-0.16, -0.06, 0.23), (0.08, -0.14, 0.27), (0.3, 0.0, 0.2),
         (0.05, 0.1, 0.2), (-0.2, 0.14, 0.14), (0.24, 0.14, 0.14)]


def cloud(doc, cx, cy, w, outline="#e7a9cf", ow=8, top="#ffffff", bottom="#fbe3f3", flip=False):
    """A fluffy cloud about w wide, white on top with a blush underside."""
    s = -1 if flip else 1
    bubbles = [(cx + s * dx * w, cy + dy * w, r * w) for (dx, dy, r) in CLOUD]
    fill = doc.lin(0, cy - 0.3 * w, 0, cy + 0.3 * w, [(0, top), (0.55, top), (1, bottom)])
    puffs_outlined(doc, bubbles, fill, outline, ow)
    # a soft sheen on the biggest puffs
    doc.add(ellipse(cx + s * 0.04 * w, cy - 0.22 * w, 0.11 * w, 0.05 * w, fill="#ffffff",
                    op=0.9))


def balloon(doc, x, y, r, color, light, dark, string_to, outline=OUTLINE, ow=9):
    """A round balloon centred on (x, y) with its string down to string_to."""
    sx, sy = string_to
    ky = y + r * 1.18
    doc.add(path(f"M{f(x)} {f(ky + 8)} C{f(x - 30)} {f(ky + 80)} {f(sx + 40)} {f(sy - 120)} "
                 f"{f(sx)} {f(sy)}", stroke=outline, sw=4))
    body = doc.rad(x - r * 0.35, y - r * 0.4, r * 1.5, [(0, light), (0.55, color), (1, dark)])
    knot = poly([(x, ky - 6), (x - 16, ky + 14), (x + 16, ky + 14)])
    doc.add(path(knot, fill=color, stroke=outline, sw=ow * 0.7))
    d = (f"M{f(x)} {f(y + r * 1.2)} C{f(x - r * 1.35)} {f(y + r * 0.7)} {f(x - r * 1.1)} "
         f"{f(y - r * 1.1)} {f(x)} {f(y - r * 1.1)} C{f(x + r * 1.1)} {f(y - r * 1.1)} "
         f"{f(x + r * 1.35)} {f(y + r * 0.7)} {f(x)} {f(y + r * 1.2)} Z")
    doc.add(path(d, fill=body, stroke=outline, sw=ow))
    doc.add(ellipse(x - r * 0.38, y - r * 0.45, r * 0.2, r * 0.34, fill="#ffffff", op=0.75,
                    extra=f'transform="rotate(28 {f(x - r * 0.38)} {f(y - r * 0.45)})"'))
    doc.add(circle(x - r * 0.2, y - r * 0.82, r * 0.07, fill="#ffffff", op=0.8))
