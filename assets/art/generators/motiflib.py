"""Object motifs drawn in a 100 x 100 box, outlined in INK. Icons, cards and events share them."""

import math

from artlib import *  # noqa: F401,F403
from artlib import (CLOTH, CLOTH_SHADE, CORAL, CORAL_LIGHT, DETAIL, FOAM, GOLD, GOLD_LIGHT, INK, LEAF,
                    LEAF_DARK, LEAF_LIGHT, METAL, METAL_DARK, METAL_LIGHT, RED, RED_DARK, ROPE, ROPE_DARK,
                    SEA, SEA_DEEP, SEA_LIGHT, SKIN, WATER, WATER_LIGHT, WHITE, WOOD, WOOD_DARK, WOOD_LIGHT,
                    circle, ellipse, group, line, path, poly, polyline, rect, star_points)



def tg(transform, body):
    return f'<g transform="{transform}">{body}</g>'


# ---------------------------------------------------------------- resources

def wood():
    """Two lashed logs."""
    out = []
    for y, c in ((56, WOOD_DARK), (30, WOOD)):
        out.append(rect(10, y, 80, 22, c, rx=11))
        out.append(ellipse(80, y + 11, 7, 9, WOOD_LIGHT, sw=3))
        out.append(circle(80, y + 11, 3, None, INK, 2))
        out.append(line(22, y + 8, 52, y + 8, "#00000030", 3))
    out.append(rect(40, 26, 9, 56, ROPE, rx=3, sw=3))
    return "".join(out)


def plastic():
    """A plastic bottle."""
    return "".join([
        rect(40, 8, 20, 10, SEA_LIGHT, rx=3),
        path("M38 18 H62 V28 Q74 34 74 46 V84 Q74 92 66 92 H34 Q26 92 26 84 V46 Q26 34 38 28 Z", WATER_LIGHT),
        rect(26, 52, 48, 16, CORAL, sw=3),
        line(36, 38, 36, 46, WHITE, 4),
    ])


def metal():
    """A riveted metal plate."""
    return "".join([
        poly([(14, 40), (60, 22), (88, 40), (42, 60)], METAL_LIGHT),
        poly([(14, 40), (42, 60), (42, 80), (14, 60)], METAL),
        poly([(42, 60), (88, 40), (88, 60), (42, 80)], METAL_DARK),
        circle(34, 40, 3, INK, None), circle(52, 32, 3, INK, None), circle(64, 42, 3, INK, None),
    ])


def food():
    """A fish."""
    return "".join([
        path("M14 50 Q38 20 70 40 L88 26 L84 50 L88 74 L70 60 Q38 80 14 50 Z", CORAL),
        path("M44 34 Q52 50 44 66", None, INK, DETAIL),
        circle(28, 46, 4, INK, None),
        path("M50 58 Q58 62 64 58", None, CORAL_LIGHT, 3),
    ])


def water():
    """A drop of fresh water."""
    return "".join([
        path("M50 8 Q80 46 80 64 A30 30 0 0 1 20 64 Q20 46 50 8 Z", WATER),
        path("M34 62 Q34 74 46 78", None, WHITE, 5),
    ])


def rope():
    """A coil of rope."""
    return "".join([
        ellipse(50, 56, 38, 30, ROPE),
        ellipse(50, 56, 27, 21, ROPE_DARK, sw=3),
        ellipse(50, 56, 16, 12, ROPE, sw=3),
        ellipse(50, 56, 6, 4, INK, None),
        path("M84 60 Q92 80 78 90", None, INK, 8),
        path("M84 60 Q92 80 78 90", None, ROPE, 4),
        line(22, 44, 30, 40, ROPE_DARK, 2), line(68, 36, 76, 42, ROPE_DARK, 2),
    ])


def cloth():
    """A folded bolt of sailcloth."""
    return "".join([
        path("M14 30 H78 Q90 30 90 42 V78 H26 Q14 78 14 66 Z", CLOTH),
        path("M14 30 Q26 30 26 42 V78", None),
        path("M14 54 H90", None, CLOTH_SHADE, 3),
        path("M40 30 V78", None, RED, 5),
        path("M40 30 V78", None, INK, 1.4),
    ])


def gear(cx=50, cy=50, r=30, fill=METAL, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = math.pi * 2 * i / (teeth * 4)
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill) + circle(cx, cy, r * 0.32, SEA_DEEP, sw=3)


def parts():
    """A gear and a bolt."""
    return "".join([
        gear(42, 46, 32, METAL),
        group("".join([rect(-6, -22, 12, 34, METAL_LIGHT, rx=2, sw=3),
                       poly([(-12, -30), (12, -30), (16, -22), (-16, -22)], METAL_DARK, sw=3)]), 74, 70, 1, 35),
    ])


def medicine():
    """A medicine bottle with a cross."""
    return "".join([
        rect(34, 10, 32, 14, RED, rx=3),
        rect(22, 24, 56, 66, WHITE, rx=10),
        rect(38, 42, 24, 30, CORAL, rx=2, stroke=None),
        rect(44, 36, 12, 42, RED, stroke=None), rect(32, 51, 36, 12, RED, stroke=None),
    ])


def hammer(fill_head=METAL_DARK):
    return "".join([
        rect(44, 30, 12, 62, WOOD, rx=4),
        path("M22 16 H66 Q80 16 82 30 L66 34 H22 Z", fill_head),
    ])


def wrench():
    return path("M30 10 A18 18 0 0 0 22 40 L62 82 A8 8 0 0 0 76 70 L36 30 A18 18 0 0 0 38 10 L38 22 L30 26 L26 18 Z",
                METAL_LIGHT)


def tools():
    """Hammer and wrench crossed."""
    return tg("translate(8 6) scale(0.9)", wrench()) + tg("rotate(40 50 50)", hammer())


RESOURCE_MOTIFS = {
    "wood": wood, "plastic": plastic, "metal": metal, "food": food, "water": water,
    "rope": rope, "cloth": cloth, "parts": parts, "medicine": medicine, "tools": tools,
}

# ---------------------------------------------------------------- work functions


def hook():
    """A salvage hook on a rope, catching a crate."""
    return "".join([
        crate_shape(40, 52, 46, 38),
        path("M22 6 V40 A12 12 0 0 0 46 40", None, INK, 9),
        path("M22 6 V40 A12 12 0 0 0 46 40", None, METAL_LIGHT, 5),
        poly([(46, 40), (50, 30), (40, 34)], METAL_LIGHT, sw=3),
    ])


def crate_shape(x, y, w, h, fill=WOOD):
    return "".join([
        rect(x, y, w, h, fill, rx=3),
        line(x + 3, y + 3, x + w - 3, y + h - 3, WOOD_DARK, 3),
        rect(x, y, w, h, None, rx=3),
        line(x, y + h / 2, x + w, y + h / 2, INK, 2),
    ])


def rod():
    """A fishing rod with a fish on the line."""
    return "".join([
        path("M12 90 Q40 20 90 10", None, INK, 8),
        path("M12 90 Q40 20 90 10", None, WOOD_LIGHT, 4),
        line(90, 10, 76, 56, INK, 2),
        group(food(), 56, 52, 0.42),
        circle(24, 74, 6, METAL, sw=3),
    ])


def sprout():
    return "".join([
        path("M14 86 Q50 70 86 86 Z", WOOD_DARK),
        path("M50 82 V44", None, LEAF_DARK, 6),
        path("M50 54 Q20 50 18 22 Q44 22 50 54 Z", LEAF),
        path("M50 46 Q76 44 82 16 Q54 18 50 46 Z", LEAF_LIGHT),
    ])


def still():
    """Purifying: a drop falling into a filter jar."""
    return "".join([
        path("M50 4 Q64 22 64 30 A14 14 0 0 1 36 30 Q36 22 50 4 Z", WATER),
        rect(22, 48, 56, 44, WATER_LIGHT, rx=10),
        rect(22, 48, 56, 10, METAL, rx=4, sw=3),
        path("M30 76 Q50 66 70 76", None, WATER, 4),
    ])


def saw():
    return "".join([
        path("M16 60 L72 30 L84 52 L28 82 Z", METAL_LIGHT),
        polyline([(28, 82), (32, 74), (36, 78), (40, 70), (44, 74), (48, 66), (52, 70), (56, 62), (60, 66),
                  (64, 58), (68, 62), (72, 54), (76, 58), (84, 52)], INK, 2),
        rect(70, 16, 22, 30, WOOD, rx=6),
    ])


def craft():
    return saw() + tg("rotate(-35 50 50) translate(6 0) scale(0.9)", hammer())


def medkit():
    return "".join([
        path("M36 22 V14 H64 V22", None, INK, 6),
        rect(12, 22, 76, 62, RED, rx=12),
        rect(42, 36, 16, 36, WHITE, stroke=None), rect(32, 46, 36, 16, WHITE, stroke=None),
    ])


def expand():
    """A plank with a hammer: building out."""
    return "".join([
        poly([(8, 70), (70, 54), (92, 66), (30, 84)], WOOD_LIGHT),
        line(30, 72, 80, 60, WOOD_DARK, 2),
        tg("rotate(30 50 40) translate(8 -8) scale(0.75)", hammer()),
    ])


def shield():
    return "".join([
        path("M50 8 L86 20 V46 Q86 76 50 92 Q14 76 14 46 V20 Z", SEA),
        path("M50 18 L76 26 V46 Q76 68 50 82 Z", SEA_LIGHT, None),
        path("M50 8 L86 20 V46 Q86 76 50 92 Q14 76 14 46 V20 Z", None),
        path("M50 30 V70 M34 46 H66", None, GOLD, 6),
    ])


def compass():
    return "".join([
        circle(50, 50, 40, CLOTH),
        circle(50, 50, 30, None, ROPE_DARK, 2),
        poly([(50, 16), (58, 50), (50, 84), (42, 50)], CLOTH_SHADE, sw=3),
        poly([(50, 16), (58, 50), (42, 50)], RED, sw=3),
        circle(50, 50, 4, INK, None),
    ])


WORK_MOTIFS = {
    "salvage": hook, "fishing": rod, "plant": sprout, "purify": still, "craft": craft,
    "medical": medkit, "expand": expand, "defense": shield, "explore": compass,
}

# ---------------------------------------------------------------- other objects


def heart():
    return "".join([
        path("M50 88 Q12 62 12 36 A20 20 0 0 1 50 26 A20 20 0 0 1 88 36 Q88 62 50 88 Z", CORAL),
        path("M26 36 A10 10 0 0 1 38 28", None, WHITE, 4),
    ])


def box():
    """A supply crate with a lid band."""
    return "".join([
        rect(12, 30, 76, 58, WOOD, rx=4),
        rect(12, 30, 76, 14, WOOD_LIGHT, rx=4),
        line(20, 52, 80, 80, WOOD_DARK, 3), line(80, 52, 20, 80, WOOD_DARK, 3),
        rect(12, 30, 76, 58, None, rx=4),
        rect(42, 24, 16, 24, RED, rx=2, sw=3),
    ])


def skip():
    """Let it drift: a wave with a forward arrow."""
    return "".join([
        path("M8 70 Q22 58 36 70 T64 70 T92 70 V90 H8 Z", SEA_LIGHT),
        path("M20 30 H62 V16 L88 38 L62 60 V46 H20 Z", CLOTH),
    ])


def chest():
    return "".join([
        rect(12, 46, 76, 42, WOOD, rx=4),
        path("M12 48 V36 Q12 16 50 16 Q88 16 88 36 V48 Z", WOOD_LIGHT),
        rect(12, 44, 76, 8, GOLD, sw=3),
        rect(44, 44, 12, 18, GOLD, rx=2, sw=3),
        circle(30, 30, 3, GOLD_LIGHT, None), circle(66, 26, 4, GOLD_LIGHT, None),
    ])


def hazard():
    return "".join([
        poly([(50, 10), (92, 86), (8, 86)], GOLD),
        rect(45, 34, 10, 30, INK, rx=4, stroke=None),
        circle(50, 74, 6, INK, None),
    ])


def healing():
    return heart() + rect(42, 40, 16, 32, WHITE, stroke=None) + rect(34, 48, 32, 16, WHITE, stroke=None)


def mystery():
    """An event: a scroll with a question mark."""
    return "".join([
        path("M20 14 H78 Q86 14 86 22 V80 Q86 88 78 88 H28 Q20 88 20 80 Z", CLOTH),
        path("M20 14 Q12 14 12 22 V30 H20", CLOTH_SHADE),
        path("M38 40 Q38 28 50 28 Q62 28 62 40 Q62 48 52 52 V60", None, RED, 7),
        circle(52, 72, 4.5, RED, None),
    ])


def exit_door():
    return "".join([
        rect(22, 12, 48, 78, SEA_DEEP, rx=6),
        path("M22 12 L52 20 V86 L22 90 Z", WOOD),
        circle(44, 54, 3, GOLD, None),
        path("M60 50 H92 M80 38 L92 50 L80 62", None, INK, 7),
        path("M60 50 H92 M80 38 L92 50 L80 62", None, LEAF_LIGHT, 4),
    ])


def map_scroll():
    return "".join([
        path("M10 22 L36 12 L64 22 L90 12 V78 L64 88 L36 78 L10 88 Z", CLOTH),
        path("M36 12 V78 M64 22 V88", None, CLOTH_SHADE, 3),
        path("M20 66 Q36 44 52 54 T78 30", None, RED, 3, 'stroke-dasharray="5 5"'),
        path("M72 26 L82 36 M82 26 L72 36", None, RED, 4),
    ])


def debris():
    """Drifting wreckage: planks and a barrel on a swell."""
    return "".join([
        path("M6 74 Q24 62 42 74 T78 74 T96 72 V92 H6 Z", SEA_LIGHT),
        group(rect(-30, -6, 60, 12, WOOD, rx=3), 34, 62, 1, -12),
        group(rect(-22, -5, 44, 10, WOOD_LIGHT, rx=3), 66, 50, 1, 20),
        rect(50, 22, 26, 34, CORAL, rx=6), line(50, 32, 76, 32, INK, 2), line(50, 46, 76, 46, INK, 2),
    ])


def plastic_island():
    """A raft-sized heap of tangled plastic drifting on a swell: bottles, a crate, scraps and
    netting, its foot in the water."""
    bottle = "".join([
        rect(-5, -20, 10, 6, SEA_LIGHT, rx=2, sw=2.5),
        path("M-7 -14 H7 V-10 Q13 -6 13 0 V16 Q13 20 9 20 H-9 Q-13 20 -13 16 V0 Q-13 -6 -7 -10 Z",
             WATER_LIGHT, sw=3),
        rect(-13, 2, 26, 7, CORAL, sw=2.5),
    ])
    return "".join([
        path("M6 72 Q8 48 26 42 Q38 24 56 32 Q76 26 86 46 Q96 56 94 72 Z", "#8fb3ae"),
        poly([(16, 58), (26, 50), (32, 60)], CORAL_LIGHT, sw=2.5),
        poly([(70, 40), (82, 44), (76, 52)], LEAF_LIGHT, sw=2.5),
        poly([(44, 40), (54, 38), (50, 48)], CLOTH, sw=2.5),
        path("M14 64 Q30 52 46 60 T84 56", None, ROPE_DARK, 2.4, 'stroke-dasharray="4 3"'),
        path("M22 52 L40 66 M34 44 L56 64 M56 38 L76 60", None, ROPE, 2.4),
        group(rect(-12, -10, 24, 20, GOLD, rx=3, sw=3) + line(-12, -2, 12, -2, INK, 2), 66, 52, 1, 12),
        group(bottle, 32, 50, 1.0, -58),
        group(bottle, 50, 30, 0.8, 18),
        group(bottle, 84, 60, 0.7, 72),
        # The swell in front, cut round like the frame it sits in.
        path("M2 72 Q16 66 30 72 T58 72 T98 70 L98 84 A60 60 0 0 1 2 84 Z", SEA_LIGHT, None),
        path("M2 72 Q16 66 30 72 T58 72 T98 70", None, INK, 3),
        path("M12 84 Q24 78 36 84 M58 88 Q70 82 84 88", None, FOAM, 3),
    ])


def coral_reef():
    return "".join([
        path("M6 88 Q50 74 94 88 Z", SEA_LIGHT),
        path("M30 86 V56 Q22 44 20 30 M30 62 Q40 50 42 36 M30 72 Q16 66 12 56", None, INK, 11),
        path("M30 86 V56 Q22 44 20 30 M30 62 Q40 50 42 36 M30 72 Q16 66 12 56", None, CORAL, 6.5),
        path("M66 86 V50 Q74 38 72 22 M66 60 Q54 50 56 40 M66 70 Q80 64 86 54", None, INK, 11),
        path("M66 86 V50 Q74 38 72 22 M66 60 Q54 50 56 40 M66 70 Q80 64 86 54", None, CORAL_LIGHT, 6.5),
        circle(48, 80, 6, GOLD, sw=3),
    ])


def sunken_ship():
    return "".join([
        rect(4, 4, 92, 92, SEA_DEEP, rx=18, stroke=None, extra='opacity="0.35"'),
        tg("rotate(-14 50 60)", "".join([
            path("M10 60 H90 L78 82 H22 Z", WOOD_DARK),
            line(50, 60, 50, 18, INK, 5), line(50, 60, 50, 18, WOOD, 2.5),
            path("M50 22 L72 36 L50 48 Z", CLOTH_SHADE),
            circle(32, 70, 3.5, SEA_DEEP, None), circle(50, 70, 3.5, SEA_DEEP, None), circle(68, 70, 3.5, SEA_DEEP, None),
        ])),
        circle(78, 22, 5, WATER_LIGHT, sw=2), circle(84, 10, 3, WATER_LIGHT, sw=2),
    ])


def storm_eye():
    return "".join([
        circle(50, 50, 42, SEA_DEEP),
        path("M50 14 A36 36 0 0 1 86 50 A24 24 0 0 1 62 74 A14 14 0 0 1 48 60 A8 8 0 0 1 56 52",
             None, FOAM, 6),
        path("M50 86 A36 36 0 0 1 14 50 A24 24 0 0 1 38 26", None, SEA_LIGHT, 6),
        poly([(58, 8), (46, 34), (56, 34), (44, 58), (70, 26), (58, 26), (66, 8)], GOLD, sw=3),
    ])


def abyss_trench():
    """A crack in the sea floor falling away into the dark, a lost light at its bottom."""
    return "".join([
        rect(4, 4, 92, 92, SEA_DEEP, rx=18, stroke=None, extra='opacity="0.35"'),
        path("M6 30 L30 34 L40 58 L34 94 H6 Z", WOOD_DARK),
        path("M94 26 L70 32 L62 56 L68 94 H94 Z", WOOD_DARK),
        path("M40 58 L34 94 H68 L62 56 Z", NIGHT, stroke=None),
        circle(51, 80, 4.5, GOLD, sw=2),
        circle(51, 80, 9, None, GOLD_LIGHT, 1.5),
        circle(28, 16, 4, WATER_LIGHT, sw=2), circle(38, 8, 2.5, WATER_LIGHT, sw=2),
    ])


def ghost_fleet():
    """Two chained hulls in the fog, their torn sails pale."""
    hull = "".join([
        path("M6 62 H54 L46 78 H14 Z", METAL_DARK),
        line(30, 62, 30, 24, INK, 5), line(30, 62, 30, 24, METAL, 2.5),
        path("M30 28 L46 40 L36 42 L44 52 L30 54 Z", CLOTH_SHADE, sw=3),
    ])
    return "".join([
        rect(4, 4, 92, 92, SEA_DEEP, rx=18, stroke=None, extra='opacity="0.35"'),
        tg("translate(-2 4)", hull),
        tg("translate(44 -6) scale(0.8)", hull),
        path("M40 72 Q52 80 64 66", None, METAL_LIGHT, 3, 'stroke-dasharray="4 3"'),
        path("M8 88 H92", None, FOAM, 4, 'opacity="0.7"'),
    ])


def house():
    return "".join([
        rect(20, 46, 60, 42, WOOD),
        poly([(10, 50), (50, 14), (90, 50)], RED),
        rect(42, 62, 16, 26, WOOD_DARK, sw=3),
        rect(26, 56, 12, 12, GOLD_LIGHT, sw=3),
    ])


def sack():
    return "".join([
        path("M30 30 Q14 50 18 76 Q22 90 50 90 Q78 90 82 76 Q86 50 70 30 Z", CLOTH_SHADE),
        path("M30 30 L36 16 H64 L70 30 Z", CLOTH),
        path("M30 30 H70", None, ROPE_DARK, 5),
        group(wood(), 50, 52, 0.34),
    ])


def swords():
    blade = "".join([
        path("M0 -44 L6 -36 V14 H-6 V-36 Z", METAL_LIGHT, sw=3),
        rect(-14, 14, 28, 6, GOLD, rx=2, sw=3),
        rect(-4, 20, 8, 18, WOOD_DARK, rx=2, sw=3),
    ])
    return group(blade, 50, 52, 1.0, -38) + group(blade, 50, 52, 1.0, 38)


def growth():
    return "".join([
        rect(14, 62, 16, 26, SEA_LIGHT, rx=3), rect(38, 48, 16, 40, SEA, rx=3), rect(62, 30, 16, 58, SEA_DEEP, rx=3),
        path("M16 50 L44 28 L58 36 L84 12", None, INK, 8), path("M16 50 L44 28 L58 36 L84 12", None, GOLD, 4),
        poly([(84, 8), (90, 22), (76, 18)], GOLD, sw=3),
    ])


def campfire():
    return "".join([
        line(18, 84, 82, 68, INK, 12), line(18, 84, 82, 68, WOOD, 7),
        line(18, 68, 82, 84, INK, 12), line(18, 68, 82, 84, WOOD_DARK, 7),
        path("M50 70 Q24 56 40 30 Q44 44 52 40 Q48 22 62 10 Q64 30 74 42 Q80 64 50 70 Z", CORAL),
        path("M50 66 Q38 58 46 44 Q52 52 58 46 Q64 58 50 66 Z", GOLD_LIGHT, None),
    ])


def trophy():
    return "".join([
        path("M30 14 H70 V38 A20 20 0 0 1 30 38 Z", GOLD),
        path("M30 20 H16 Q16 40 32 44 M70 20 H84 Q84 40 68 44", None, INK, 5),
        rect(44, 58, 12, 14, GOLD, sw=3),
        rect(30, 72, 40, 14, WOOD, rx=3),
        path("M40 22 V36", None, GOLD_LIGHT, 5),
    ])


def padlock():
    return "".join([
        path("M32 46 V32 A18 18 0 0 1 68 32 V46", None, INK, 11),
        path("M32 46 V32 A18 18 0 0 1 68 32 V46", None, METAL, 5),
        rect(20, 44, 60, 46, GOLD, rx=9),
        circle(50, 62, 6, INK, None), rect(47, 64, 6, 14, INK, rx=2, stroke=None),
    ])


def sun_icon():
    rays = "".join(line(50 + 30 * math.cos(a), 50 + 30 * math.sin(a), 50 + 44 * math.cos(a),
                        50 + 44 * math.sin(a), INK, 7) + line(50 + 30 * math.cos(a), 50 + 30 * math.sin(a),
                                                             50 + 44 * math.cos(a), 50 + 44 * math.sin(a), GOLD, 3.5)
                   for a in [i * math.pi / 4 for i in range(8)])
    return rays + circle(50, 50, 22, GOLD_LIGHT)


def moon_icon():
    return "".join([
        path("M62 10 A40 40 0 1 0 90 66 A32 32 0 1 1 62 10 Z", "#d8e6f5"),
        circle(40, 60, 4, "#b4c8dd", None), circle(54, 76, 3, "#b4c8dd", None),
        poly(star_points(78, 24, 8, 3.5), GOLD_LIGHT, sw=2),
    ])


def star_icon():
    return poly(star_points(50, 54, 42, 18), GOLD) + path("M36 40 L44 32", None, WHITE, 4)


def skull():
    return "".join([
        path("M20 48 A30 30 0 0 1 80 48 V62 Q80 70 70 70 V84 H30 V70 Q20 70 20 62 Z", WHITE),
        circle(38, 52, 8, INK, None), circle(62, 52, 8, INK, None),
        poly([(50, 60), (55, 68), (45, 68)], INK, None),
        line(40, 76, 40, 84, INK, 3), line(50, 76, 50, 84, INK, 3), line(60, 76, 60, 84, INK, 3),
    ])


def play():
    return circle(50, 50, 42, CORAL) + poly([(40, 30), (72, 50), (40, 70)], WHITE, sw=3)


def close_x():
    return circle(50, 50, 40, RED) + path("M34 34 L66 66 M66 34 L34 66", None, WHITE, 9)


def clock():
    return "".join([
        circle(50, 52, 40, CLOTH),
        path("M50 52 V26 M50 52 L68 62", None, INK, 6),
        rect(42, 4, 16, 10, METAL, rx=3, sw=3),
    ])


def energy():
    return poly([(58, 6), (22, 56), (48, 56), (40, 94), (78, 40), (52, 40), (62, 6)], GOLD)


def crown():
    """A three-pointed crown with gems: a privilege with no single bonus kind."""
    return "".join([
        poly([(14, 76), (10, 30), (32, 50), (50, 18), (68, 50), (90, 30), (86, 76)], GOLD),
        rect(14, 74, 72, 14, GOLD_LIGHT, rx=3),
        circle(10, 30, 5, CORAL), circle(50, 18, 6, CORAL), circle(90, 30, 5, CORAL),
        circle(50, 60, 7, SEA_LIGHT, None),
    ])


def check():
    return circle(50, 50, 42, LEAF) + polyline([(30, 52), (45, 66), (72, 36)], WHITE, 11)


# ---------------------------------------------------------------- utility buttons

def podium():
    """Three steps of a ranking, the first raised in the middle with a star over it."""
    return "".join([
        rect(8, 56, 28, 34, METAL_LIGHT, rx=3),
        rect(64, 64, 28, 26, WOOD_LIGHT, rx=3),
        rect(36, 40, 28, 50, GOLD, rx=3),
        path("M50 52 V78", None, GOLD_LIGHT, 5),
        poly(star_points(50, 22, 16, 7), GOLD_LIGHT, sw=3),
    ])


def logbook():
    """A bound logbook with a bookmark and written lines."""
    return "".join([
        rect(16, 10, 66, 82, WOOD_DARK, rx=6),
        rect(24, 14, 54, 74, CLOTH, rx=3, sw=3),
        path("M34 32 H68 M34 46 H68 M34 60 H60", None, CLOTH_SHADE, 4),
        poly([(60, 8), (72, 8), (72, 30), (66, 24), (60, 30)], RED, sw=3),
        line(24, 14, 24, 88, INK, 5),
    ])


def cog():
    """A settings gear."""
    return gear(50, 50, 40, METAL_LIGHT, 8)


def alert():
    """A round red mark with an exclamation: something waits for the player."""
    return "".join([
        circle(50, 50, 42, RED, WHITE, 7),
        rect(44, 22, 12, 36, WHITE, rx=6, stroke=None),
        circle(50, 72, 7, WHITE, None),
    ])
