"""The sea scene: the shelter's ten base stages, the buildings, props, sky layers, the pirate ship
and the intro background. Scene pictures are drawn at 200 pixels per scene unit (placed at
scale 0.5) with a 3-pixel outline; light from the top-left as everywhere."""

import math
import random

import motiflib as m
from artlib import (CLOTH, CLOTH_SHADE, CORAL, CORAL_LIGHT, FOAM, GOLD, GOLD_LIGHT, INK, LEAF, LEAF_DARK,
                    LEAF_LIGHT, METAL, METAL_DARK, METAL_LIGHT, NIGHT, RED, RED_DARK, ROPE, ROPE_DARK, SEA,
                    SEA_DEEP, SEA_LIGHT, WATER_LIGHT, WHITE, WOOD, WOOD_DARK, WOOD_LIGHT, Svg, circle, ellipse,
                    line, path, poly, polyline, rect, star_points)

SW = 3.0  # scene outline, pixels
tg = m.tg


def shade(hex_colour, k):
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(c * k))) for c in (r, g, b))


# ---------------------------------------------------------------- building blocks (pixels)

def deck(x, y, w, d, t, colour=WOOD, planks=True):
    """A raft deck seen from the front and a little above: top face receding by d, front face t."""
    k = 0.55
    top = [(x, y), (x + w, y), (x + w - d * k * 0.4, y - d), (x + d * k * 0.4, y - d)]
    out = [poly(top, colour, INK, SW)]
    if planks:
        n = max(2, int(w // 34))
        for i in range(1, n):
            px = x + w * i / n
            out.append(line(px, y - 2, px + (x + w / 2 - px) * 0.08, y - d + 2, shade(colour, 0.78), 1.6))
    out.append(rect(x, y, w, t, shade(colour, 0.72), stroke=INK, sw=SW))
    out.append(line(x + 4, y + t * 0.5, x + w - 4, y + t * 0.5, shade(colour, 0.6), 1.2))
    return "".join(out)


def float_barrel(cx, cy, r=22):
    return (ellipse(cx, cy, r, r * 0.62, CORAL, INK, SW) + line(cx - r * 0.5, cy - r * 0.55, cx - r * 0.5, cy + r * 0.55, INK, 1.6) +
            line(cx + r * 0.5, cy - r * 0.55, cx + r * 0.5, cy + r * 0.55, INK, 1.6))


def barrel(x, y, w=40, h=52, colour=CORAL):
    return (rect(x, y, w, h, colour, rx=10, stroke=INK, sw=SW) + line(x, y + h * 0.28, x + w, y + h * 0.28, INK, 1.8) +
            line(x, y + h * 0.72, x + w, y + h * 0.72, INK, 1.8))


def crate(x, y, w=48, h=40, colour=WOOD_LIGHT):
    return (rect(x, y, w, h, colour, rx=3, stroke=INK, sw=SW) + line(x + 4, y + 4, x + w - 4, y + h - 4, shade(colour, 0.7), 2) +
            line(x + w - 4, y + 4, x + 4, y + h - 4, shade(colour, 0.7), 2) + rect(x, y, w, h, None, rx=3, stroke=INK, sw=SW))


def cabin(x, y, w, h, wall=WOOD, roof=RED, door=True, windows=1):
    """A cabin standing on y (its floor), roof on top."""
    out = [rect(x, y - h, w, h, wall, stroke=INK, sw=SW)]
    for i in range(1, int(w // 22)):
        out.append(line(x + 2, y - h + i * 22 * h / w * 0 + i * (h / max(1, int(w // 22))), x + w - 2,
                        y - h + i * (h / max(1, int(w // 22))), shade(wall, 0.82), 1.2))
    out.append(poly([(x - 12, y - h + 4), (x + w / 2, y - h - w * 0.42), (x + w + 12, y - h + 4)], roof, INK, SW))
    out.append(line(x - 6, y - h + 2, x + w + 6, y - h + 2, shade(roof, 0.7), 2))
    if door:
        out.append(rect(x + w * 0.58, y - h * 0.62, w * 0.24, h * 0.62, WOOD_DARK, stroke=INK, sw=SW))
    for i in range(windows):
        wx = x + w * (0.14 + 0.0 * i)
        out.append(rect(wx, y - h * 0.72, w * 0.24, h * 0.26, GOLD_LIGHT, stroke=INK, sw=2.4))
        out.append(line(wx + w * 0.12, y - h * 0.72, wx + w * 0.12, y - h * 0.46, INK, 1.6))
    return "".join(out)


def sail(x, y, hgt, wdt, colour=CLOTH):
    """A mast at x from y up hgt with a square sail."""
    return (rect(x - 5, y - hgt, 10, hgt, WOOD_DARK, rx=3, stroke=INK, sw=SW) +
            path(f"M{x + 6} {y - hgt + 16} Q{x + wdt * 0.7} {y - hgt * 0.62} {x + wdt} {y - hgt + 16} "
                 f"L{x + wdt * 0.9} {y - hgt * 0.34} Q{x + wdt * 0.5} {y - hgt * 0.42} {x + 6} {y - hgt * 0.34} Z",
                 colour, INK, SW) +
            line(x + 6, y - hgt + 16, x + wdt, y - hgt + 16, ROPE_DARK, 2) +
            path(f"M{x} {y - hgt} l24 8 l-24 8 Z", RED, INK, 2))


def flag(x, y, h=70, colour=RED):
    return (line(x, y, x, y - h, INK, 5) + line(x, y, x, y - h, WOOD_DARK, 2.6) +
            path(f"M{x + 2} {y - h} Q{x + 22} {y - h - 6} {x + 40} {y - h + 4} Q{x + 22} {y - h + 12} {x + 2} {y - h + 22} Z",
                 colour, INK, 2.4))


def railing(x1, x2, y, h=26):
    out = [line(x1, y - h, x2, y - h, INK, 6), line(x1, y - h, x2, y - h, WOOD_LIGHT, 3)]
    n = max(2, int((x2 - x1) // 40))
    for i in range(n + 1):
        px = x1 + (x2 - x1) * i / n
        out.append(line(px, y, px, y - h, INK, 5) + line(px, y, px, y - h, WOOD, 2.4))
    return "".join(out)


def garden(x, y, w):
    out = [rect(x, y - 24, w, 24, WOOD_DARK, rx=3, stroke=INK, sw=SW), rect(x + 4, y - 28, w - 8, 8, "#6b4a30", rx=3, stroke=None)]
    for i in range(int(w // 26)):
        cx = x + 16 + i * 26
        out.append(path(f"M{cx} {y - 26} Q{cx - 12} {y - 40} {cx - 8} {y - 54} Q{cx + 2} {y - 40} {cx} {y - 26} Z",
                        LEAF if i % 2 else LEAF_LIGHT, INK, 2))
        out.append(path(f"M{cx} {y - 26} Q{cx + 12} {y - 38} {cx + 10} {y - 50} Q{cx - 1} {y - 40} {cx} {y - 26} Z",
                        LEAF_LIGHT if i % 2 else LEAF, INK, 2))
    return "".join(out)


def windmill(x, y, h=120):
    blades = "".join(tg(f"rotate({a} {x} {y - h})", path(f"M{x} {y - h} L{x - 7} {y - h - 44} L{x + 7} {y - h - 44} Z",
                                                          CLOTH, INK, 2.4)) for a in (15, 135, 255))
    return (line(x, y, x, y - h, INK, 8) + line(x, y, x, y - h, METAL, 4) + blades +
            circle(x, y - h, 6, GOLD, INK, 2.4))


def lantern_string(x1, y1, x2, y2, n=6):
    sag = 18
    out = [path(f"M{x1} {y1} Q{(x1 + x2) / 2} {max(y1, y2) + sag} {x2} {y2}", None, INK, 2)]
    for i in range(1, n):
        t = i / n
        px = (1 - t) ** 2 * x1 + 2 * (1 - t) * t * (x1 + x2) / 2 + t * t * x2
        py = (1 - t) ** 2 * y1 + 2 * (1 - t) * t * (max(y1, y2) + sag) + t * t * y2
        col = (GOLD_LIGHT, CORAL_LIGHT, WATER_LIGHT)[i % 3]
        out.append(circle(px, py + 7, 6, col, INK, 1.8))
    return "".join(out)


def tower(x, y, h=250):
    return (poly([(x - 26, y), (x - 12, y - h), (x + 12, y - h), (x + 26, y)], CLOTH, INK, SW) +
            rect(x - 26, y - h * 0.36, 52, 14, RED, stroke=INK, sw=2.4) + rect(x - 20, y - h * 0.7, 40, 14, RED, stroke=INK, sw=2.4) +
            rect(x - 20, y - h - 34, 40, 34, GOLD_LIGHT, stroke=INK, sw=SW) +
            circle(x, y - h - 17, 40, GOLD_LIGHT, None, extra='opacity="0.25"') +
            poly([(x - 28, y - h - 34), (x, y - h - 62), (x + 28, y - h - 34)], RED, INK, SW))


def moored_boat(x, y, w=110):
    return (path(f"M{x} {y} H{x + w} L{x + w - 18} {y + 26} H{x + 16} Z", WOOD_DARK, INK, SW) +
            line(x + 6, y + 6, x + w - 6, y + 6, CORAL, 3))


def waterline(cx, y, w, svg):
    """The base's shadow and foam where it meets the sea (transparent enough to float)."""
    return (ellipse(cx, y + 30, w * 0.55, 30, "#07273a", None, extra='opacity="0.30"') +
            path(f"M{cx - w * 0.5} {y + 18} Q{cx - w * 0.25} {y + 8} {cx} {y + 18} T{cx + w * 0.5} {y + 18}",
                 None, FOAM, 3, 'opacity="0.8"'))


BASE_W, BASE_H = 1000, 760
WL = 640  # waterline


def base_elements():
    """(stage it appears at, depth order, draw) — later depth draws on top."""
    e = []
    add = lambda stage, z, fn: e.append((stage, z, fn))  # noqa: E731
    # Stage 0: a few lashed planks on floats, a barrel and a rag on a pole.
    add(0, 50, lambda: "".join(float_barrel(x, WL - 4, 24) for x in (380, 500, 620)))
    add(0, 60, lambda: deck(340, WL - 26, 320, 80, 24, WOOD))
    add(0, 61, lambda: line(350, WL - 66, 650, WL - 66, ROPE, 4) + line(350, WL - 40, 650, WL - 40, ROPE, 4))
    add(0, 70, lambda: barrel(560, WL - 100, 40, 52) + m.group(m.rope(), 400, WL - 92, 0.5))
    add(0, 71, lambda: flag(620, WL - 96, 90, CLOTH_SHADE))
    # Stage 1: a sailcloth lean-to and a crate.
    add(1, 64, lambda: line(420, WL - 90, 420, WL - 190, INK, 7) + line(420, WL - 90, 420, WL - 190, WOOD_DARK, 3) +
        poly([(360, WL - 80), (420, WL - 192), (540, WL - 80)], CLOTH, INK, SW) +
        poly([(420, WL - 192), (540, WL - 80), (470, WL - 80)], CLOTH_SHADE, INK, 2))
    add(1, 72, lambda: crate(480, WL - 96, 50, 40))
    # Stage 2: a lower deck to the left with a water barrel.
    add(2, 40, lambda: "".join(float_barrel(x, WL + 6, 20) for x in (190, 290)))
    add(2, 45, lambda: deck(150, WL - 10, 200, 60, 20, WOOD_LIGHT))
    add(2, 46, lambda: barrel(200, WL - 72, 44, 56, "#7fb0c8"))
    # Stage 3: a mast and sail, a front railing.
    add(3, 30, lambda: sail(500, WL - 100, 300, 150))
    add(3, 80, lambda: railing(350, 650, WL - 28, 22))
    # Stage 4: the right deck with stacked crates.
    add(4, 41, lambda: "".join(float_barrel(x, WL + 6, 20) for x in (710, 820)))
    add(4, 46, lambda: deck(650, WL - 10, 220, 60, 20, WOOD))
    add(4, 47, lambda: crate(700, WL - 58, 50, 40, "#9fb6c8") + crate(752, WL - 58, 46, 40) + crate(724, WL - 96, 48, 38, GOLD))
    # Stage 5: a cabin on the main deck, behind the lean-to.
    add(5, 55, lambda: cabin(560, WL - 96, 120, 96, WOOD, RED))
    # Stage 6: garden beds on the left deck, a windmill on the right.
    add(6, 48, lambda: garden(250, WL - 64, 90))
    add(6, 35, lambda: windmill(830, WL - 60, 150))
    # Stage 7: a second storey on the cabin and a lookout flag.
    add(7, 54, lambda: cabin(575, WL - 176, 90, 80, WOOD_LIGHT, CORAL, door=False))
    add(7, 57, lambda: flag(652, WL - 300, 80, RED))
    # Stage 8: back platforms with huts, and lantern strings.
    add(8, 10, lambda: deck(110, WL - 90, 250, 50, 20, WOOD_DARK) + cabin(160, WL - 110, 100, 80, WOOD_LIGHT, SEA))
    add(8, 11, lambda: deck(690, WL - 96, 230, 50, 20, WOOD_DARK) + cabin(740, WL - 116, 90, 74, CLOTH, RED_DARK))
    add(8, 90, lambda: lantern_string(355, WL - 130, 560, WL - 200) + lantern_string(680, WL - 190, 860, WL - 150))
    # Stage 9: a floating town: a lighthouse tower, more roofs, bunting and moored boats.
    add(9, 5, lambda: tower(140, WL - 110, 320))
    add(9, 6, lambda: deck(40, WL + 10, 200, 50, 22, WOOD))
    add(9, 7, lambda: cabin(780, WL - 200, 84, 70, SEA_LIGHT, CORAL) + flag(850, WL - 270, 70, GOLD))
    add(9, 95, lambda: moored_boat(20, WL + 40, 120) + moored_boat(860, WL + 30, 110))
    add(9, 96, lambda: lantern_string(150, WL - 300, 500, WL - 400, 9))
    return e


def base_stage(stage):
    svg = Svg(BASE_W, BASE_H)
    svg.add(waterline(500, WL, 540 + stage * 48, svg))
    for s, z, draw in sorted(base_elements(), key=lambda item: item[1]):
        if s <= stage:
            svg.lit(draw(), (0, 0, BASE_W, BASE_H), 0.8)
    return svg.text()


# ---------------------------------------------------------------- buildings (300 x 300)

def building(body, size=300):
    svg = Svg(size, size)
    svg.add(ellipse(size / 2, size - 26, size * 0.38, 16, "#07273a", None, extra='opacity="0.25"'))
    svg.lit(body, (0, 0, size, size), 0.9)
    return svg.text()


def shelter():
    return (cabin(70, 270, 160, 130, WOOD, RED) + rect(190, 60, 16, 50, METAL_DARK, stroke=INK, sw=SW) +
            path("M198 56 Q190 40 200 28 Q210 16 202 4", None, "#dfe8ea", 5, 'opacity="0.8"'))


def greenhouse():
    return (rect(50, 150, 200, 120, "#b9e0cf", stroke=INK, sw=SW, extra='fill-opacity="0.85"') +
            path("M40 156 L150 70 L260 156 Z", "#d6efe4", INK, SW) +
            "".join(line(50 + 40 * i, 150, 50 + 40 * i, 270, WHITE, 2.4) for i in range(1, 5)) +
            line(150, 70, 150, 150, WHITE, 2.4) + garden(70, 262, 160) + rect(40, 262, 220, 12, WOOD_DARK, stroke=INK, sw=SW))


def medical():
    return (poly([(30, 270), (150, 70), (270, 270)], CLOTH, INK, SW) + poly([(150, 70), (190, 270), (110, 270)], CLOTH_SHADE, INK, SW) +
            rect(132, 130, 36, 90, RED, stroke=None) + rect(106, 157, 88, 36, RED, stroke=None) +
            flag(150, 74, 40, RED))


def storage():
    return (rect(40, 120, 220, 150, WOOD_DARK, stroke=INK, sw=SW) + poly([(28, 126), (150, 60), (272, 126)], ROPE_DARK, INK, SW) +
            crate(60, 200, 70, 64) + crate(136, 210, 60, 54, "#9fb6c8") + barrel(200, 200, 46, 64) + crate(80, 146, 56, 54, GOLD))


def waterstation():
    return (rect(60, 90, 110, 150, "#7fb0c8", rx=14, stroke=INK, sw=SW) + ellipse(115, 90, 55, 14, METAL_LIGHT, INK, SW) +
            line(70, 240, 62, 280, INK, 8) + line(160, 240, 168, 280, INK, 8) +
            path("M170 150 H230 V210", None, INK, 12) + path("M170 150 H230 V210", None, METAL_LIGHT, 6) +
            rect(200, 200, 60, 70, METAL, rx=8, stroke=INK, sw=SW) + circle(230, 226, 12, SEA_LIGHT, INK, 2.4) +
            path("M80 140 H150", None, WATER_LIGHT, 5))


def workshop():
    return (rect(36, 110, 228, 160, shade(WOOD, 0.8), stroke=INK, sw=SW) + poly([(24, 116), (150, 50), (276, 116)], SEA, INK, SW) +
            rect(60, 200, 180, 22, WOOD_LIGHT, stroke=INK, sw=SW) + line(76, 222, 76, 268, INK, 6) + line(224, 222, 224, 268, INK, 6) +
            m.group(m.saw(), 70, 120, 0.8) + m.group(m.gear(50, 50, 40, METAL), 160, 120, 0.8))


def radar_building():
    return (rect(90, 220, 120, 50, METAL, rx=6, stroke=INK, sw=SW) + rect(108, 232, 40, 18, SEA_LIGHT, stroke=INK, sw=2.4) +
            line(150, 220, 150, 90, INK, 12) + line(150, 220, 150, 90, METAL_LIGHT, 6) +
            tg("rotate(-18 150 90)", path("M70 80 Q150 150 230 80 Q150 54 70 80 Z", METAL_LIGHT, INK, SW) + line(150, 96, 150, 40, INK, 4) +
               circle(150, 38, 9, CORAL, INK, 2.4)) +
            path("M200 30 Q220 40 222 62 M214 14 Q244 30 244 62", None, SEA, 5))


def crane():
    return (poly([(80, 270), (130, 80), (150, 80), (120, 270)], GOLD, INK, SW) +
            tg("rotate(-16 140 90)", rect(40, 78, 240, 22, GOLD, stroke=INK, sw=SW) +
               "".join(line(60 + 30 * i, 80, 74 + 30 * i, 98, INK, 2) for i in range(7)) +
               rect(30, 74, 40, 30, METAL_DARK, stroke=INK, sw=SW)) +
            line(254, 64, 254, 210, INK, 3) + path("M254 210 v14 a10 10 0 1 1 -14 8", None, INK, 6) +
            rect(60, 256, 110, 18, WOOD_DARK, stroke=INK, sw=SW))


BUILDINGS = {"Shelter": shelter, "Greenhouse": greenhouse, "Medical": medical, "Storage": storage,
             "Waterstation": waterstation, "Workshop": workshop, "Radar": radar_building, "Crane": crane}

# ---------------------------------------------------------------- props


def boat():
    svg = Svg(360, 300)
    svg.add(ellipse(180, 262, 150, 16, "#07273a", None, extra='opacity="0.25"'))
    svg.lit(path("M20 200 H340 L300 256 H60 Z", WOOD, INK, SW) + line(30, 212, 330, 212, CORAL, 5) +
            line(180, 200, 180, 50, INK, 8) + line(180, 200, 180, 50, WOOD_DARK, 4) +
            rect(164, 30, 32, 30, GOLD_LIGHT, stroke=INK, sw=SW) + circle(180, 44, 40, GOLD_LIGHT, None, extra='opacity="0.25"') +
            poly([(160, 30), (180, 14), (200, 30)], RED, INK, SW) +
            path("M186 70 L290 180 H186 Z", CLOTH, INK, SW) + barrel(80, 150, 40, 50), (0, 0, 360, 300))
    return svg.text()


def single(body, w, h, strength=0.9):
    svg = Svg(w, h)
    svg.lit(body, (0, 0, w, h), strength)
    return svg.text()


def wave_strip(w=320, h=48, opacity=0.85):
    svg = Svg(w, h)
    svg.add(path(f"M6 {h * 0.7} Q{w * 0.18} {h * 0.2} {w * 0.36} {h * 0.55} T{w * 0.7} {h * 0.5} T{w - 6} {h * 0.6} "
                 f"Q{w * 0.7} {h * 0.9} {w * 0.4} {h * 0.78} T6 {h * 0.7} Z", WHITE, None, extra=f'opacity="{opacity}"'))
    return svg.text()


def swell():
    svg = Svg(360, 60)
    soft = svg.radial([(0, "#05304a", 0.32), (0.6, "#05304a", 0.18), (1, "#05304a", 0)])
    svg.add(ellipse(180, 30, 178, 28, soft, None))
    return svg.text()


def sea_fade(svg, x, y, w, h, colour=SEA_LIGHT, opacity=0.7):
    """Water lapping over the bottom of a distant or floating object, fading out at its ends."""
    across = svg.gradient([(0, colour, 0), (0.2, colour, opacity), (0.8, colour, opacity), (1, colour, 0)], 0, 0, 1, 0)
    return rect(x, y, w, h, across, stroke=None)


def ripple(svg, cx, y, half):
    return (sea_fade(svg, cx - half, y, half * 2, 10, FOAM, 0.5) +
            path(f"M{cx - half * 0.8} {y + 2} Q{cx} {y - 6} {cx + half * 0.8} {y + 2}", None, FOAM, 3, 'opacity="0.8"'))


def shipwreck():
    svg = Svg(400, 280)
    svg.lit(tg("rotate(-18 200 200)", path("M40 190 H340 L300 250 H80 Z", "#5a564e", INK, SW) +
               line(150, 190, 140, 60, INK, 8) + line(250, 190, 262, 40, INK, 8) +
               path("M262 60 L320 110 L262 120 Z", "#7a746a", INK, SW)), (0, 0, 400, 280), 0.6)
    svg.add(sea_fade(svg, 0, 236, 400, 44, "#3f8da3", 0.9))
    return svg.text()


def island():
    svg = Svg(400, 250)
    svg.lit(path("M20 236 Q80 120 150 140 Q200 40 280 110 Q340 90 380 236 Z", "#5c788a", INK, SW) +
            path("M150 140 Q170 160 200 150 Q230 170 280 110", None, "#7d97a6", 4), (0, 0, 400, 250), 0.6)
    svg.add(sea_fade(svg, 0, 226, 400, 24, "#3f8da3", 0.9))
    return svg.text()


def floating(body, w, h, cx, wl, half, strength=0.9):
    """A floating prop: the object, then the water lapping at its waterline."""
    svg = Svg(w, h)
    svg.lit(body, (0, 0, w, h), strength)
    svg.add(ripple(svg, cx, wl, half))
    return svg.text()


def buoy():
    return single(path("M50 130 L60 50 H100 L110 130 Z", RED, INK, SW) + rect(58, 80, 44, 16, WHITE, stroke=INK, sw=2.4) +
                  line(80, 50, 80, 20, INK, 4) + circle(80, 16, 8, GOLD_LIGHT, INK, 2.4) +
                  ellipse(80, 134, 48, 10, SEA_LIGHT, None, extra='opacity="0.7"'), 160, 160)


def life_ring():
    return floating(circle(80, 80, 58, WHITE, INK, SW) + circle(80, 80, 28, None, INK, SW) +
                  "".join(tg(f"rotate({a} 80 80)", path("M80 22 A58 58 0 0 1 121 39 L100 60 A28 28 0 0 0 80 52 Z", RED, INK, 2))
                          for a in (0, 90, 180, 270)), 160, 160, 80, 110, 70)


PROPS = {
    "Boat": boat,
    "Barrel": lambda: floating(barrel(20, 16, 80, 104), 120, 140, 60, 108, 56),
    "CrateBlue": lambda: floating(crate(10, 10, 100, 80, "#7f9fba"), 120, 100, 60, 74, 58),
    "CrateGold": lambda: floating(crate(10, 10, 100, 80, GOLD), 120, 100, 60, 74, 58),
    "Driftwood": lambda: floating(tg("rotate(-6 120 40)", rect(10, 20, 220, 36, WOOD, rx=18, stroke=INK, sw=SW) +
                                     ellipse(214, 38, 12, 16, WOOD_LIGHT, INK, 2.4) + line(40, 32, 150, 32, WOOD_DARK, 2)),
                                  240, 80, 120, 54, 116),
    "Buoy": buoy,
    "LifeRing": life_ring,
    "Wave": wave_strip,
    "Swell": swell,
    "Shipwreck": shipwreck,
    "Island": island,
}

# ---------------------------------------------------------------- sky (tinted by the sky controller: drawn white)


def sky_gradient():
    svg = Svg(100, 100)
    g = svg.gradient([(0, "#c8c8c8", 1), (0.7, "#f2f2f2", 1), (1, "#ffffff", 1)])
    svg.add(rect(0, 0, 100, 100, g, stroke=None))
    return svg.text()


def horizon_glow():
    svg = Svg(100, 100)
    g = svg.gradient([(0, "#ffffff", 0), (0.5, "#ffffff", 1), (1, "#ffffff", 0)])
    svg.add(rect(0, 0, 100, 100, g, stroke=None))
    return svg.text()


def sun():
    svg = Svg(200, 200)
    halo = svg.radial([(0, "#ffffff", 0.9), (0.45, "#ffffff", 0.5), (1, "#ffffff", 0)])
    svg.add(circle(100, 100, 100, halo, None), circle(100, 100, 46, "#ffffff", None))
    return svg.text()


def moon():
    svg = Svg(200, 200)
    halo = svg.radial([(0, "#ffffff", 0.5), (0.5, "#ffffff", 0.15), (1, "#ffffff", 0)])
    svg.add(circle(100, 100, 100, halo, None),
            path("M118 52 A52 52 0 1 0 150 128 A42 42 0 1 1 118 52 Z", "#ffffff", None),
            circle(80, 120, 7, "#dcdcdc", None), circle(98, 142, 4, "#dcdcdc", None))
    return svg.text()


def cloud(w, h, puffs):
    svg = Svg(w, h)
    body = "".join(circle(x, y, r, WHITE, None) for x, y, r in puffs)
    base = rect(puffs[0][0], h * 0.55, puffs[-1][0] - puffs[0][0], h * 0.3, WHITE, rx=h * 0.15, stroke=None)
    belly = svg.gradient([(0, "#ffffff", 0), (1, "#b9c9d2", 0.55)])
    svg.add(f'<g opacity="0.92">{body}{base}</g>')
    svg.add(rect(puffs[0][0] - puffs[0][2] * 0.6, h * 0.5, puffs[-1][0] - puffs[0][0] + puffs[0][2] * 1.2, h * 0.35, belly,
                 rx=h * 0.17, stroke=None))
    return svg.text()


SKY_PICS = {
    "sky_gradient": sky_gradient, "horizon_glow": horizon_glow, "sun": sun, "moon": moon,
    "cloud_a": lambda: cloud(400, 160, [(70, 100, 44), (150, 74, 60), (240, 84, 52), (320, 104, 40)]),
    "cloud_b": lambda: cloud(300, 120, [(60, 78, 34), (130, 58, 46), (210, 74, 36), (250, 86, 26)]),
}

# ---------------------------------------------------------------- pirate ship (760 px per unit)


def pirate_ship():
    w, h = 768, 640
    svg = Svg(w, h)
    svg.add(ellipse(384, 560, 330, 34, "#07273a", None, extra='opacity="0.3"'))
    hull = (path("M40 420 Q60 400 120 400 H640 Q700 396 730 360 L700 470 Q680 540 600 548 H170 Q90 540 60 480 Z",
                 "#4a3326", INK, 4) +
            path("M70 452 H712", None, RED, 14) + path("M70 452 H712", None, INK, 2) +
            "".join(rect(170 + 90 * i, 474, 34, 26, "#1d140f", rx=5, stroke=INK, sw=3) for i in range(5)) +
            path("M600 400 L640 330 H730 L730 360 Q700 396 640 400 Z", "#5d4131", INK, 4) +
            path("M40 420 L10 372 L60 392", None, INK, 6))
    masts = "".join(rect(x - 9, 60 + dy, 18, 350 - dy, WOOD_DARK, rx=4, stroke=INK, sw=3) for x, dy in ((260, 20), (470, 0)))
    sails = "".join(path(f"M{x - 110} {y} Q{x} {y - 24} {x + 110} {y} Q{x + 124} {y + hh * 0.5} {x + 100} {y + hh} "
                         f"Q{x} {y + hh - 26} {x - 100} {y + hh} Q{x - 124} {y + hh * 0.5} {x - 110} {y} Z",
                         col, INK, 4) for x, y, hh, col in ((260, 110, 150, "#a8403a"), (260, 280, 100, "#93352f"),
                                                           (470, 90, 170, "#a8403a"), (470, 280, 100, "#93352f")))
    patches = rect(300, 150, 40, 34, "#c76a4f", stroke=INK, sw=2, extra='transform="rotate(8 320 167)"') + \
        rect(430, 310, 36, 28, "#b85a44", stroke=INK, sw=2)
    emblem = m.group(m.skull(), 428, 120, 0.84)
    flag_ = (line(470, 60, 470, 20, INK, 4) + path("M472 20 Q520 10 560 26 Q520 40 472 46 Z", "#1c1c22", INK, 3) +
             circle(505, 30, 6, WHITE, None))
    bow = line(40, 420, 0, 330, INK, 6) + line(0, 330, 260, 120, ROPE_DARK, 2) + line(730, 340, 470, 90, ROPE_DARK, 2)
    svg.lit(bow + masts + sails + patches + emblem + flag_ + hull, (0, 0, w, h), 0.9)
    svg.add(sea_fade(svg, 0, 548, w, 92, "#2f7f96", 0.75),
            path("M60 552 Q140 532 220 552 T380 552 T540 552 T720 548", None, FOAM, 5, 'opacity="0.85"'))
    return svg.text()


# ---------------------------------------------------------------- effects


def spark():
    # One particle of a celebration burst: a four-pointed glint with a soft halo, drawn in warm
    # gold so that a burst reads as light over the sea, not as flat squares.
    svg = Svg(64, 64)
    halo = svg.radial([(0, GOLD_LIGHT, 0.75), (0.55, GOLD, 0.3), (1, GOLD, 0)])
    svg.add(circle(32, 32, 32, halo, None),
            poly(star_points(32, 32, 30, 7, n=4), GOLD_LIGHT, None),
            poly(star_points(32, 32, 17, 4, n=4, rot=-45), GOLD_LIGHT, None, extra='opacity="0.8"'),
            circle(32, 32, 7, "#fffbea", None))
    return svg.text()


# ---------------------------------------------------------------- intro and gate background (1080 x 2340)


def intro_background():
    w, h = 1080, 2340
    svg = Svg(w, h)
    sky = svg.gradient([(0, "#06122a", 1), (0.35, "#123058", 1), (0.5, "#2f5f7e", 1), (0.555, "#c98a66", 1),
                        (0.58, "#f0b07a", 1)])
    sea = svg.gradient([(0, "#1d5a72", 1), (0.3, "#0f3e58", 1), (1, "#041a2a", 1)])
    horizon = int(h * 0.58)
    svg.add(rect(0, 0, w, horizon + 2, sky, stroke=None), rect(0, horizon, w, h - horizon, sea, stroke=None))
    rnd = random.Random(7)
    stars = "".join(circle(rnd.uniform(0, w), rnd.uniform(0, h * 0.27), rnd.uniform(1.2, 3.4), "#fff6dc", None,
                           f'opacity="{rnd.uniform(0.35, 0.95):.2f}"') for _ in range(140))
    svg.add(stars)
    glow = svg.radial([(0, "#ffd9a0", 0.65), (1, "#ffd9a0", 0)])
    svg.add(ellipse(540, horizon, 700, 200, glow, None))
    moon_halo = svg.radial([(0, "#e7eef8", 0.22), (1, "#e7eef8", 0)])
    svg.add(circle(820, 420, 150, moon_halo, None),
            path("M836 356 A64 64 0 1 0 884 452 A54 54 0 1 1 836 356 Z", "#e7eef8", None))
    # A path of light on the sea: a soft glow widening toward the viewer, broken by a few glints.
    glow_path = svg.gradient([(0, "#ffd9a0", 0.4), (0.45, "#ffd9a0", 0.1), (1, "#ffd9a0", 0)])
    svg.add(poly([(525, horizon), (555, horizon), (760, h), (320, h)], glow_path, None))
    for i in range(18):
        y = horizon + 20 + i * i * 3.2 + i * 10
        half = 16 + i * 9
        x = 540 + rnd.uniform(-0.5, 0.5) * half
        svg.add(path(f"M{x - half:.0f} {y:.0f} Q{x:.0f} {y - 5 - i * 0.4:.0f} {x + half:.0f} {y:.0f}", None, "#ffe3b4",
                     2 + i * 0.25, f'opacity="{max(0.08, 0.6 - i * 0.03):.2f}"'))
    for i in range(9):
        y = horizon + 80 + i * 150
        svg.add(path(f"M0 {y} Q{w * 0.25} {y - 22} {w * 0.5} {y} T{w} {y}", None, "#8fd0da", 3,
                     f'opacity="{0.22 - i * 0.015:.2f}"'))
    # The raft far away, a lantern lit.
    raft = (path("M470 0 H620 L608 16 H482 Z", "#0a1420", None) + line(520, 0, 520, -70, "#0a1420", 5) +
            path("M524 -66 L580 -14 H524 Z", "#0a1420", None) + circle(600, -8, 5, GOLD_LIGHT, None) +
            circle(600, -8, 22, GOLD_LIGHT, None, extra='opacity="0.3"'))
    svg.add(tg(f"translate(0 {horizon + 10})", raft))
    return svg.text()


def pictures():
    out = {}
    for i in range(10):
        out[f"Scene/Base/base_stage_{i}"] = (lambda s=i: base_stage(s))
    for name, fn in BUILDINGS.items():
        out[f"Scene/Buildings/{name}"] = (lambda fn=fn: building(fn()))
    for name, fn in PROPS.items():
        out[f"Scene/Props/{name}"] = fn
    for name, fn in SKY_PICS.items():
        out[f"Scene/Sky/{name}"] = fn
    out["Generated/prop_pirate_ship_q"] = pirate_ship
    out["Scene/Effects/spark"] = spark
    out["Images/intro_story_bg"] = intro_background
    return out


if __name__ == "__main__":
    import artlib
    artlib.main(pictures())
