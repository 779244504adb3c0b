"""Words as SVG paths in the game's font (Quicksand Bold), for pictures that carry lettering:
nanosvg draws no <text>, so the letters are traced from the font's glyph outlines.

Needs fontTools (Debian's python3-fonttools, installed by scripts/setup); run the drawing
scripts with the system Python (/usr/bin/python3) so it is found.
"""

import sys

try:
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont
except ImportError:  # a Python without the Debian packages on its path
    sys.path.append("/usr/lib/python3/dist-packages")
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont

FONT_PATH = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"

_font = None


def _load():
    global _font
    if _font is None:
        _font = TTFont(FONT_PATH)
    return _font


def _num(v):
    s = f"{v:.1f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class _ShortPen(SVGPathPen):
    """SVGPathPen with one decimal, so long words stay small files."""

    def __init__(self, glyphset):
        super().__init__(glyphset, ntos=_num)


def word(text, size, tracking=0.0):
    """Returns (d, width, ascent, descent): the word's outline as one path at font size `size`,
    its baseline at y 0 and its left edge at x 0 (y grows downwards, as in SVG)."""
    font = _load()
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    upm = font["head"].unitsPerEm
    scale = size / upm
    pen = _ShortPen(glyphs)
    x = 0.0
    for ch in text:
        name = cmap.get(ord(ch))
        if name is None:
            continue
        glyph = glyphs[name]
        glyph.draw(TransformPen(pen, (scale, 0, 0, -scale, x, 0)))
        x += glyph.width * scale + tracking * size
    x -= tracking * size
    hhea = font["hhea"]
    return pen.getCommands(), x, hhea.ascent * scale, -hhea.descent * scale


def cap_height(size):
    os2 = _load()["OS/2"]
    upm = _load()["head"].unitsPerEm
    return getattr(os2, "sCapHeight", 700) * size / upm
