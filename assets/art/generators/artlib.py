"""Shared palette, stroke rules and SVG helpers for every picture generator.

A generator builds a dict {resource path: function returning SVG text} and calls main(). With
--list it prints the paths; with --out DIR it writes DIR/<path>.svg, touching only files whose
text changed so the build re-rasterises only what really changed.
"""

import math
import os
import sys

# ---------------------------------------------------------------- palette
# Calm ocean: deep teal sea, warm driftwood, rope and sailcloth, coral accents, a pirate red.
INK = "#17323d"  # every outline
INK_SOFT = "#2b4f5c"
SEA_DEEP = "#0c4660"
SEA = "#18718e"
SEA_LIGHT = "#4f9fb1"
FOAM = "#cfece8"
SKY = "#8fc6e6"
SKY_PALE = "#d7ecf2"
WOOD = "#b28a5f"
WOOD_DARK = "#7a5a3c"
WOOD_LIGHT = "#d4ae7f"
ROPE = "#c9a664"
ROPE_DARK = "#9c7c43"
CLOTH = "#efe4cc"
CLOTH_SHADE = "#d3c4a3"
CORAL = "#e8765c"
CORAL_LIGHT = "#f4a487"
RED = "#b8322c"
RED_DARK = "#84231f"
GOLD = "#e2b34c"
GOLD_LIGHT = "#f2d27e"
LEAF = "#6f9e4f"
LEAF_LIGHT = "#a3c66b"
LEAF_DARK = "#4d7538"
METAL = "#8fa1ab"
METAL_DARK = "#5b6c76"
METAL_LIGHT = "#c6d3d8"
SKIN = "#e9b98f"
SKIN_SHADE = "#c98f67"
WATER = "#5cc3e0"
WATER_LIGHT = "#aee6f2"
NIGHT = "#0b1a33"
WHITE = "#fbf7ee"

# Strokes and corners, in the 100-unit box every icon motif is drawn in. At the 128-pixel icon
# size one unit is 1.28 pixels, so the outline is 5 pixels and details 3.
STROKE = 4.0
DETAIL = 2.4
RADIUS = 18.0  # badge corners

# Light comes from the top-left: a soft sheen on the upper left of every lit shape and a shade
# toward the lower right.
LIGHT_TOP = 0.30
SHADE_BOTTOM = 0.24


def f(v):
    """Compact number text."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(fill=None, stroke=INK, sw=STROKE, extra=""):
    a = []
    a.append(f'fill="{fill}"' if fill else 'fill="none"')
    if stroke:
        a.append(f'stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"')
    if extra:
        a.append(extra)
    return " ".join(a)


def rect(x, y, w, h, fill, rx=0, stroke=INK, sw=STROKE, extra=""):
    r = f' rx="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} {attrs(fill, stroke, sw, extra)}/>'


def circle(cx, cy, r, fill, stroke=INK, sw=STROKE, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {attrs(fill, stroke, sw, extra)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=STROKE, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {attrs(fill, stroke, sw, extra)}/>'


def path(d, fill, stroke=INK, sw=STROKE, extra=""):
    return f'<path d="{d}" {attrs(fill, stroke, sw, extra)}/>'


def poly(points, fill, stroke=INK, sw=STROKE, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon points="{pts}" {attrs(fill, stroke, sw, extra)}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=STROKE, extra=""):
    return (f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}" '
            f'stroke-width="{f(sw)}" stroke-linecap="round" {extra}/>')


def polyline(points, stroke=INK, sw=STROKE, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return (f'<polyline points="{pts}" fill="none" stroke="{stroke}" stroke-width="{f(sw)}" '
            f'stroke-linecap="round" stroke-linejoin="round" {extra}/>')


def group(body, x=0, y=0, s=1.0, rot=0, sx=None, extra=""):
    t = []
    if x or y:
        t.append(f"translate({f(x)} {f(y)})")
    if rot:
        t.append(f"rotate({f(rot)})")
    if sx is not None:
        t.append(f"scale({f(sx)} {f(s)})")
    elif s != 1:
        t.append(f"scale({f(s)})")
    tr = f' transform="{" ".join(t)}"' if t else ""
    return f"<g{tr}{(' ' + extra) if extra else ''}>{body}</g>"


def place(body, x, y, size, rot=0):
    """A motif drawn in the 100 box, put at (x, y) with the given side length."""
    if rot:
        return group(group(body, -50, -50), x + size / 2, y + size / 2, size / 100.0, rot)
    return group(body, x, y, size / 100.0)


def mirror(body, width=100):
    return f'<g transform="translate({f(width)} 0) scale(-1 1)">{body}</g>'


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Svg:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self.count = 0
        self.has_light = False

    def uid(self, prefix="d"):
        self.count += 1
        return f"{prefix}{self.count}"

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def gradient(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        """stops: [(offset, colour, opacity)]; returns url(#id)."""
        gid = self.uid("g")
        s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" '
                         f'gradientUnits="{units}">{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("r")
        s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
        fxy = f' fx="{f(fx)}" fy="{f(fy)}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{fxy} '
                         f'gradientUnits="{units}">{s}</radialGradient>')
        return f"url(#{gid})"

    def lit(self, body, box, strength=1.0):
        """Draws body, then the top-left light over exactly its pixels.

        box = (x, y, w, h): the area the light gradient spans (usually the shape's bounds)."""
        if not self.has_light:
            self.has_light = True
            self.defs.append('<filter id="solid" x="0" y="0" width="1" height="1" '
                             'color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                             'values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 1 0"/></filter>')
        gid = self.uid("m")
        x, y, w, h = box
        self.defs.append(f'<g id="{gid}">{body}</g>')
        self.defs.append(f'<mask id="{gid}k" maskUnits="userSpaceOnUse" x="{f(x - w)}" y="{f(y - h)}" '
                         f'width="{f(3 * w)}" height="{f(3 * h)}"><use href="#{gid}" filter="url(#solid)"/></mask>')
        light = self.gradient([(0, "#ffffff", LIGHT_TOP * strength), (0.42, "#ffffff", 0),
                               (0.58, "#000000", 0), (1, "#000000", SHADE_BOTTOM * strength)],
                              0, 0, 1, 1)
        self.body.append(f'<use href="#{gid}"/>')
        self.body.append(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" fill="{light}" '
                         f'mask="url(#{gid}k)"/>')
        return self

    def text(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.width}" height="{self.height}" viewBox="0 0 {self.width} {self.height}">'
                f"{defs}{''.join(self.body)}</svg>\n")


def icon(motif, size=128, pad=6, strength=1.0):
    """A transparent square icon: one lit motif filling the box less a margin."""
    svg = Svg(size, size)
    inner = size - 2 * pad
    svg.lit(place(motif, pad, pad, inner), (pad, pad, inner, inner), strength)
    return svg.text()


def soft_shadow(cx, cy, rx, ry, opacity=0.28):
    return ellipse(cx, cy, rx, ry, "#0a2a38", None, extra=f'opacity="{f(opacity)}"')


def main(pictures):
    args = sys.argv[1:]
    if args == ["--list"]:
        for name in pictures:
            print(name)
        return
    if len(args) == 2 and args[0] == "--out":
        out = args[1]
        for name, make in pictures.items():
            text = make()
            target = os.path.join(out, name + ".svg")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                with open(target, encoding="utf-8") as existing:
                    if existing.read() == text:
                        continue
            except FileNotFoundError:
                pass
            with open(target, "w", encoding="utf-8") as fh:
                fh.write(text)
        return
    sys.stderr.write("usage: gen_*.py --list | --out DIR\n")
    sys.exit(2)
