"""Job card art ("gongzuotupian"): one 320 x 320 picture per shipped job, named by the job's name
or, where the HUD maps a job name to another picture name, by that alias; plus one picture per
function id that a job without its own picture falls back to."""

import math

import motiflib as m
from artlib import (INK_SOFT, CLOTH, CLOTH_SHADE, CORAL, CORAL_LIGHT, DETAIL, FOAM, GOLD, GOLD_LIGHT, INK, LEAF,
                    LEAF_DARK, LEAF_LIGHT, METAL, METAL_DARK, METAL_LIGHT, NIGHT, RED, RED_DARK, ROPE,
                    ROPE_DARK, SEA, SEA_DEEP, SEA_LIGHT, SKY, SKY_PALE, WATER, WATER_LIGHT, WHITE, WOOD,
                    WOOD_DARK, WOOD_LIGHT, Svg, circle, ellipse, line, path, place, poly, polyline, rect)

SIZE = 320
tg = m.tg

# ---------------------------------------------------------------- backdrops (in the 100 box)


def sea_backdrop(svg, sky_top=SKY, sky_low=SKY_PALE, sea_top=SEA_LIGHT, sea_low=SEA):
    sky = svg.gradient([(0, sky_top, 1), (1, sky_low, 1)])
    sea = svg.gradient([(0, sea_top, 1), (1, sea_low, 1)])
    return (rect(0, 0, 100, 62, sky, stroke=None) + rect(0, 58, 100, 42, sea, stroke=None) +
            path("M0 66 Q12 62 24 66 T48 66 T72 66 T100 66", None, FOAM, 1.6, 'opacity="0.7"') +
            path("M0 80 Q14 76 28 80 T56 80 T84 80 T112 80", None, FOAM, 1.4, 'opacity="0.45"'))


def deep_backdrop(svg):
    g = svg.gradient([(0, SEA_LIGHT, 1), (0.5, SEA, 1), (1, SEA_DEEP, 1)])
    rays = "".join(poly([(20 + 22 * i, 0), (28 + 22 * i, 0), (14 + 24 * i, 100), (2 + 24 * i, 100)], "#ffffff",
                        None, extra='opacity="0.07"') for i in range(4))
    bubbles = "".join(circle(x, y, r, None, FOAM, 1, 'opacity="0.6"') for x, y, r in
                      ((14, 30, 2.2), (18, 20, 1.4), (84, 40, 2), (88, 28, 1.3), (80, 60, 1.6)))
    return rect(0, 0, 100, 100, g, stroke=None) + rays + bubbles + \
        path("M0 92 Q20 84 40 92 T80 90 T100 92 V100 H0 Z", "#2c5a52", None)


def deck_backdrop(svg, sky_top=SKY):
    sky = svg.gradient([(0, sky_top, 1), (1, SKY_PALE, 1)])
    planks = "".join(line(0, y, 100, y, WOOD_DARK, 1.2) for y in (74, 84, 94))
    return (rect(0, 0, 100, 66, sky, stroke=None) + rect(0, 54, 100, 10, SEA_LIGHT, stroke=None) +
            rect(0, 64, 100, 36, WOOD, stroke=None) + planks +
            "".join(line(x, 64 + (x % 3) * 10, x, 74 + (x % 3) * 10, WOOD_DARK, 1) for x in (20, 47, 73)))


def greenhouse_backdrop(svg):
    g = svg.gradient([(0, "#cfe9d6", 1), (1, "#9fcfb4", 1)])
    frame = "".join(line(x, 0, x, 70, "#ffffff", 1.4, 'opacity="0.6"') for x in (20, 50, 80))
    return (rect(0, 0, 100, 100, g, stroke=None) + frame + line(0, 30, 100, 30, "#ffffff", 1.4, 'opacity="0.6"') +
            rect(0, 70, 100, 30, WOOD_DARK, stroke=None) + rect(0, 70, 100, 5, WOOD, stroke=None))


def station_backdrop(svg):
    g = svg.gradient([(0, "#6f98a6", 1), (1, "#43707f", 1)])
    rivets = "".join(circle(x, y, 0.9, INK_SOFT, None) for x in (6, 94) for y in (10, 30, 50))
    return (rect(0, 0, 100, 100, g, stroke=None) + line(0, 40, 100, 40, "#00000022", 1.2) + rivets +
            rect(0, 72, 100, 28, METAL_DARK, stroke=None) + line(0, 72, 100, 72, INK, 1.2))


def bench_backdrop(svg):
    g = svg.gradient([(0, "#8c6a4a", 1), (1, "#6d5038", 1)])
    holes = "".join(circle(x, y, 0.9, "#4a3625", None) for x in range(10, 100, 12) for y in (12, 24, 36))
    return (rect(0, 0, 100, 100, g, stroke=None) + holes +
            rect(0, 70, 100, 30, WOOD_LIGHT, stroke=None) + line(0, 70, 100, 70, INK, 1.4) +
            line(0, 78, 100, 78, WOOD, 1))


def tent_backdrop(svg):
    g = svg.gradient([(0, "#f6eedc", 1), (1, "#e0d2b2", 1)])
    return (rect(0, 0, 100, 100, g, stroke=None) + path("M0 0 L50 22 L100 0", None, CLOTH_SHADE, 1.5) +
            rect(0, 44, 100, 6, CORAL_LIGHT, stroke=None, extra='opacity="0.6"') +
            rect(0, 74, 100, 26, "#c2a57a", stroke=None) + line(0, 74, 100, 74, INK, 1.2))


def build_backdrop(svg):
    base = sea_backdrop(svg, "#a9d3ea", "#e4f1f2")
    grid = "".join(line(x, 0, x, 56, "#ffffff", 0.6, 'opacity="0.35"') for x in range(10, 100, 10))
    return base + grid


def dusk_backdrop(svg):
    return sea_backdrop(svg, "#f0a779", "#f6d7a7", "#3c7c8e", SEA_DEEP)


def night_backdrop(svg):
    stars = "".join(circle(x, y, 0.8, GOLD_LIGHT, None) for x, y in ((12, 10), (30, 22), (58, 8), (76, 18), (90, 34)))
    return sea_backdrop(svg, NIGHT, "#27406b", "#1d4a66", "#0d2a3d") + stars + circle(82, 14, 5, "#dce8f6", None)


BACKDROPS = {"sea": sea_backdrop, "deep": deep_backdrop, "deck": deck_backdrop, "green": greenhouse_backdrop,
             "station": station_backdrop, "bench": bench_backdrop, "tent": tent_backdrop,
             "build": build_backdrop, "dusk": dusk_backdrop, "night": night_backdrop}

# ---------------------------------------------------------------- card motifs


def hand():
    return path("M20 90 V60 Q20 50 30 50 H70 Q80 50 80 60 V66 L92 54 Q98 60 92 68 L76 86 Q70 92 60 92 Z", m.SKIN)


def grab():
    return tg("translate(16 8) scale(0.72) rotate(-20 50 50)", m.food()) + hand()


def seaweed():
    blades = "".join(path(f"M{x} 96 Q{x - 12} 70 {x + 2} 50 Q{x + 14} 30 {x - 2} {8 + i * 6}", None, INK, 10) +
                     path(f"M{x} 96 Q{x - 12} 70 {x + 2} 50 Q{x + 14} 30 {x - 2} {8 + i * 6}", None,
                          LEAF if i % 2 else LEAF_LIGHT, 6) for i, x in enumerate((30, 52, 72)))
    return blades + m.rect(14, 80, 72, 16, m.ROPE, rx=6)


def net():
    mesh = "".join(line(14 + 12 * i, 20, 30 + 10 * i, 88, INK, 2) for i in range(7))
    mesh += "".join(line(14 + 2 * j, 24 + 12 * j, 88 - 1 * j, 20 + 12 * j, INK, 2) for j in range(6))
    return (path("M10 18 Q50 8 90 18 L82 90 Q50 98 20 90 Z", "#d9c89c44", INK, 3) + mesh +
            tg("translate(30 40) scale(0.4)", m.food()) + tg("translate(46 58) scale(0.34)", m.food()))


def crab_trap():
    return "".join([
        rect(14, 34, 72, 52, None, rx=8, stroke=INK, sw=4),
        "".join(line(14 + 12 * i, 34, 14 + 12 * i, 86, ROPE_DARK, 2) for i in range(1, 6)),
        line(14, 60, 86, 60, ROPE_DARK, 2),
        ellipse(50, 66, 16, 10, CORAL), circle(40, 56, 3, INK, None), circle(60, 56, 3, INK, None),
        path("M34 66 L22 58 M66 66 L78 58", None, INK, 4),
        path("M50 34 V12", None, ROPE, 4), circle(50, 10, 6, RED),
    ])


def trawler():
    return "".join([
        path("M8 64 H92 L80 84 H20 Z", RED),
        rect(30, 40, 28, 24, CLOTH), rect(36, 46, 8, 8, WATER_LIGHT, sw=2), rect(46, 46, 8, 8, WATER_LIGHT, sw=2),
        line(66, 64, 66, 18, INK, 4), line(66, 22, 94, 50, INK, 2), rect(60, 28, 12, 6, METAL, sw=2),
        line(8, 70, 92, 70, CLOTH, 2),
    ])


def shark():
    return "".join([
        path("M6 70 Q30 50 62 56 L76 44 L76 58 Q86 60 94 70 Q60 84 6 70 Z", METAL),
        path("M40 56 L52 28 L60 56 Z", METAL_DARK),
        circle(72, 64, 2.4, INK, None), path("M84 70 L78 74", None, INK, 2),
        path("M6 80 Q20 74 34 80 T62 80 T94 80", None, FOAM, 3),
    ])


def potato():
    return "".join([
        path("M8 84 Q50 66 92 84 V96 H8 Z", WOOD_DARK),
        ellipse(36, 74, 18, 13, "#c9a06a"), ellipse(62, 78, 16, 11, "#b98f5a"),
        circle(30, 72, 1.6, INK, None), circle(40, 78, 1.6, INK, None), circle(64, 76, 1.6, INK, None),
        path("M50 66 V40", None, LEAF_DARK, 4),
        path("M50 46 Q30 40 30 24 Q46 26 50 46 Z", LEAF), path("M50 52 Q72 48 74 30 Q56 32 50 52 Z", LEAF_LIGHT),
    ])


def reed():
    stalks = "".join(line(x, 94, x + d, 24 + (i % 3) * 6, INK, 6) + line(x, 94, x + d, 24 + (i % 3) * 6, "#b9b46a", 3)
                     for i, (x, d) in enumerate(((24, -4), (38, 2), (52, -2), (66, 4), (78, 0))))
    heads = "".join(ellipse(x + d, 26 + (i % 3) * 6, 4, 10, WOOD_DARK, sw=2.5)
                    for i, (x, d) in enumerate(((24, -4), (38, 2), (52, -2), (66, 4), (78, 0))))
    return path("M10 92 Q50 80 90 92 V98 H10 Z", SEA_LIGHT) + stalks + heads


def herb():
    leaves = "".join(tg(f"rotate({a} 50 70)", path("M50 70 Q40 48 50 26 Q60 48 50 70 Z", LEAF_LIGHT if a % 2 else LEAF))
                     for a in (-50, -24, 0, 24, 50))
    return rect(28, 70, 44, 24, CORAL, rx=4) + rect(24, 66, 52, 8, CORAL_LIGHT, rx=3) + leaves


def vegetable():
    return "".join([
        path("M52 30 L40 90 Q38 96 44 92 L66 34 Z", CORAL),
        path("M58 32 Q50 10 40 14 M58 32 Q62 10 72 10 M58 32 Q74 22 82 28", None, LEAF_DARK, 5),
        circle(30, 62, 20, LEAF_LIGHT), path("M30 44 Q22 62 30 80 M14 60 Q30 56 46 62", None, LEAF_DARK, 2.5),
    ])


def cotton():
    puffs = "".join(circle(x, y, 10, WHITE, sw=3) for x, y in ((36, 34), (64, 30), (50, 52)))
    return (path("M50 92 V56 M50 70 L30 46 M50 66 L68 42", None, WOOD_DARK, 5) + puffs +
            path("M28 40 L36 46 L44 40 M56 36 L64 42 L72 36", None, LEAF_DARK, 3))


def berry():
    berries = "".join(circle(x, y, 9, RED, sw=3) + circle(x - 3, y - 3, 2, CORAL_LIGHT, None)
                      for x, y in ((36, 62), (56, 66), (46, 46), (66, 48), (28, 44)))
    return path("M20 30 Q50 10 80 28", None, LEAF_DARK, 5) + tg("translate(50 20) rotate(-20)",
                                                                 path("M0 0 Q16 -14 30 -2 Q16 8 0 0 Z", LEAF)) + berries


def hydroponics():
    rows = ""
    for y in (34, 66):
        rows += rect(10, y, 80, 12, METAL_LIGHT, rx=6)
        rows += "".join(path(f"M{x} {y} Q{x - 8} {y - 14} {x} {y - 22} Q{x + 8} {y - 14} {x} {y} Z", LEAF_LIGHT, sw=2.5)
                        for x in (24, 44, 64, 80))
        rows += "".join(circle(x, y + 6, 2, WATER, None) for x in (18, 38, 58, 76))
    return rows + line(86, 40, 86, 90, METAL_DARK, 4)


def dew():
    return "".join([
        path("M12 80 Q40 20 88 20 Q76 70 12 80 Z", LEAF),
        path("M14 78 Q50 50 86 22", None, LEAF_DARK, 2.5),
        tg("translate(40 30) scale(0.24)", m.water()), tg("translate(60 38) scale(0.18)", m.water()),
        tg("translate(28 52) scale(0.2)", m.water()),
        path("M50 86 Q50 96 60 96", None, WATER, 3),
    ])


def boil_pot():
    steam = "".join(path(f"M{x} 30 Q{x - 6} 20 {x} 12 Q{x + 6} 4 {x} -4", None, WHITE, 3.5, 'opacity="0.9"')
                    for x in (38, 52, 66))
    flames = path("M26 96 Q30 82 38 90 Q42 76 50 88 Q56 74 62 90 Q70 80 74 96 Z", CORAL)
    return steam + path("M20 40 H80 V70 Q80 82 68 82 H32 Q20 82 20 70 Z", METAL) + \
        rect(16, 36, 68, 8, METAL_DARK, rx=3) + path("M28 52 Q50 46 72 52", None, WATER_LIGHT, 3) + flames


def solar_still():
    return "".join([
        tg("translate(56 0) scale(0.4)", m.sun_icon()),
        poly([(10, 60), (50, 30), (90, 60)], "#d4eef455", INK, 3),
        rect(10, 60, 80, 26, SEA_LIGHT),
        path("M18 54 L50 34 L82 54", None, WHITE, 1.5, 'opacity="0.8"'),
        tg("translate(60 60) scale(0.22)", m.water()),
        rect(66, 84, 20, 10, METAL, sw=2.5),
    ])


def charcoal():
    layers = [(WATER_LIGHT, 30), ("#e8d8ae", 18), ("#3b3b3b", 18), ("#c9b48c", 14)]
    out, y = "", 14
    for colour, h in layers:
        out += rect(28, y, 44, h, colour, sw=0.0001)
        y += h
    out += rect(28, 14, 44, y - 14, None, rx=4)
    out += "".join(circle(36 + 8 * i, 58 + (i % 2) * 4, 2.5, "#555555", None) for i in range(4))
    return out + tg("translate(38 82) scale(0.22)", m.water())


def filter_cartridge():
    return "".join([
        rect(30, 10, 40, 72, METAL_LIGHT, rx=8),
        "".join(line(34, 22 + 8 * i, 66, 22 + 8 * i, METAL_DARK, 2) for i in range(7)),
        rect(26, 6, 48, 10, SEA, rx=3, sw=3), rect(26, 76, 48, 10, SEA, rx=3, sw=3),
        tg("translate(38 84) scale(0.18)", m.water()), line(50, 86, 50, 98, WATER, 3),
    ])


def desalination():
    return "".join([
        rect(12, 30, 34, 56, METAL, rx=6), rect(54, 40, 34, 46, WATER_LIGHT, rx=6),
        path("M46 44 H54", None, INK, 5), path("M46 44 H54", None, METAL_LIGHT, 2.5),
        path("M29 30 V18 H71 V40", None, INK, 5), path("M29 30 V18 H71 V40", None, METAL_LIGHT, 2.5),
        path("M18 60 Q29 54 40 60", None, SEA_LIGHT, 3), path("M60 64 Q71 58 82 64", None, WATER, 3),
        circle(29, 44, 5, GOLD, sw=2.5),
    ])


def mat():
    weave = "".join(line(20 + 10 * i, 30, 20 + 10 * i, 80, "#a79350", 4) for i in range(7))
    weave += "".join(line(16, 34 + 8 * j, 84, 34 + 8 * j, "#d6c27a", 3, 'stroke-dasharray="6 4"') for j in range(6))
    return rect(14, 28, 72, 54, "#c8b46c", rx=4) + weave + rect(14, 28, 72, 54, None, rx=4)


def first_aid_roll():
    return m.medkit() + tg("translate(60 56) scale(0.36)", m.rope())


def rope_bulk():
    return (tg("translate(2 30) scale(0.6)", m.rope()) + tg("translate(40 26) scale(0.6)", m.rope()) +
            tg("translate(20 2) scale(0.56)", m.rope()))


def precision():
    return m.gear(38, 44, 28, METAL_LIGHT, 10) + m.gear(70, 70, 18, GOLD, 8) + \
        path("M70 10 L90 30 L84 36 L64 16 Z", METAL_DARK)


def toolkit():
    return "".join([
        rect(10, 44, 80, 44, RED, rx=6), rect(10, 44, 80, 12, RED_DARK, rx=4),
        path("M38 44 V34 H62 V44", None, INK, 5),
        tg("translate(18 8) scale(0.4) rotate(20 50 50)", m.wrench()),
        tg("translate(52 4) scale(0.42) rotate(-20 50 50)", m.hammer()),
        rect(44, 56, 12, 8, GOLD, rx=2, sw=2.5),
    ])


def bed():
    return "".join([
        rect(8, 56, 84, 20, CLOTH), rect(8, 50, 24, 12, WHITE, rx=5),
        path("M32 50 Q60 40 92 56 V66 H32 Z", SEA_LIGHT),
        line(12, 76, 12, 90, INK, 5), line(88, 76, 88, 90, INK, 5),
        path("M64 20 H76 L64 32 H76", None, INK, 3), path("M80 8 H88 L80 16 H88", None, INK, 2.5),
    ])


def bandage():
    return "".join([
        path("M18 40 Q50 20 82 40 L82 62 Q50 42 18 62 Z", CLOTH),
        rect(40, 32, 20, 26, CORAL_LIGHT, rx=3, sw=2.5),
        "".join(circle(46 + 8 * (i % 2), 40 + 8 * (i // 2), 1.3, INK, None) for i in range(4)),
        tg("translate(56 52) scale(0.4)", m.medicine()),
    ])


def potion():
    return "".join([
        path("M40 10 H60 V34 Q82 44 82 66 A32 26 0 0 1 18 66 Q18 44 40 34 Z", LEAF_LIGHT),
        path("M22 64 Q50 52 78 64 A30 24 0 0 1 22 64 Z", LEAF, None),
        rect(38, 6, 24, 8, WOOD, rx=2, sw=3),
        circle(40, 72, 4, WHITE, None, extra='opacity="0.8"'), circle(56, 80, 2.5, WHITE, None, extra='opacity="0.8"'),
        path("M30 48 Q28 56 30 62", None, WHITE, 3),
    ])


def checkup():
    return "".join([
        rect(20, 14, 54, 76, CLOTH, rx=5), rect(36, 8, 22, 12, METAL, rx=3, sw=3),
        "".join(line(30, 36 + 10 * i, 64, 36 + 10 * i, CLOTH_SHADE, 3) for i in range(4)),
        path("M30 30 H40 L44 22 L50 40 L54 30 H64", None, RED, 3),
        path("M70 40 Q90 40 90 62 Q90 80 74 80", None, INK, 5), circle(72, 82, 6, METAL_LIGHT, sw=3),
    ])


def surgery():
    return "".join([
        circle(50, 50, 40, "#f6eedc", INK, 3),
        tg("rotate(-40 50 50)", rect(46, 10, 8, 46, METAL_LIGHT, rx=2, sw=3) + rect(45, 56, 10, 30, METAL_DARK, rx=3, sw=3)),
        tg("translate(52 48) scale(0.42)", m.medkit()),
    ])


def raft_repair():
    planks = "".join(rect(10 + 16 * i, 50 + (i % 2) * 2, 14, 36, WOOD if i % 2 else WOOD_LIGHT, rx=2, sw=3) for i in range(5))
    return (planks + line(6, 60, 94, 60, ROPE, 4) + line(6, 78, 94, 78, ROPE, 4) +
            tg("translate(46 0) scale(0.5) rotate(30 50 50)", m.hammer()))


def deck_boards():
    boards = "".join(poly([(8, 40 + 12 * i), (76, 30 + 12 * i), (92, 38 + 12 * i), (24, 48 + 12 * i)],
                          WOOD_LIGHT if i % 2 else WOOD, sw=3) for i in range(4))
    return boards + "".join(circle(30 + 30 * (i % 2), 40 + 12 * (i // 2), 1.8, INK, None) for i in range(8))


def platform():
    return "".join([
        poly([(8, 50), (50, 32), (92, 50), (50, 68)], WOOD_LIGHT),
        poly([(8, 50), (50, 68), (50, 80), (8, 62)], WOOD),
        poly([(50, 68), (92, 50), (92, 62), (50, 80)], WOOD_DARK),
        line(12, 62, 12, 88, INK, 4), line(50, 80, 50, 96, INK, 4), line(88, 62, 88, 88, INK, 4),
        rect(40, 38, 20, 14, ROPE, rx=2, sw=3),
    ])


def dock():
    posts = "".join(rect(14 + 20 * i, 48, 7, 44, WOOD_DARK, rx=2, sw=3) for i in range(4))
    return (posts + rect(6, 44, 88, 10, WOOD_LIGHT, rx=2) + line(6, 54, 94, 54, INK, 2) +
            path("M60 80 H96 L90 92 H66 Z", RED) + line(78, 80, 78, 62, INK, 3) +
            path("M78 62 L90 72 H78 Z", CLOTH, sw=2.5))


def floating_isle():
    return "".join([
        ellipse(50, 74, 44, 14, WOOD),
        path("M16 70 Q50 40 84 70 Z", LEAF),
        rect(40, 42, 22, 20, CLOTH), poly([(36, 44), (51, 30), (66, 44)], RED),
        line(76, 62, 76, 30, WOOD_DARK, 4), path("M76 30 Q90 26 84 44", LEAF_LIGHT, INK, 3),
        path("M4 84 Q20 78 36 84 T68 84 T100 84", None, FOAM, 3),
    ])


def storage_shed():
    return (m.crate_shape(12, 48, 38, 38) + m.crate_shape(52, 58, 34, 28, WOOD_LIGHT) +
            m.crate_shape(30, 18, 32, 30, "#9fb6c8") + line(8, 88, 92, 88, INK, 3))


def water_tank():
    return "".join([
        rect(26, 20, 48, 58, "#7fb0c8", rx=8), ellipse(50, 20, 24, 7, METAL_LIGHT),
        line(30, 78, 26, 94, INK, 5), line(70, 78, 74, 94, INK, 5),
        path("M74 60 H88 V72", None, INK, 6), path("M74 60 H88 V72", None, METAL_LIGHT, 3),
        tg("translate(80 74) scale(0.16)", m.water()), path("M34 44 H66", None, WATER_LIGHT, 3),
    ])


def planter_box():
    return rect(12, 60, 76, 28, WOOD) + line(12, 72, 88, 72, WOOD_DARK, 2) + \
        tg("translate(10 14) scale(0.5)", m.sprout()) + tg("translate(42 10) scale(0.52)", m.sprout())


def workshop_hut():
    return "".join([
        rect(16, 40, 68, 48, WOOD), poly([(8, 44), (50, 14), (92, 44)], ROPE_DARK),
        rect(38, 58, 24, 30, WOOD_DARK, sw=3), tg("translate(60 44) scale(0.28)", m.gear(50, 50, 40, METAL)),
    ])


def tent():
    return "".join([
        poly([(8, 86), (50, 18), (92, 86)], CLOTH), poly([(50, 18), (64, 86), (36, 86)], CLOTH_SHADE),
        rect(44, 42, 12, 24, RED, stroke=None), rect(38, 48, 24, 12, RED, stroke=None),
        line(50, 18, 50, 8, INK, 3), path("M50 8 L62 12 L50 16", RED, INK, 2),
    ])


def watchtower():
    return "".join([
        line(30, 94, 40, 34, INK, 6), line(70, 94, 60, 34, INK, 6),
        line(30, 94, 40, 34, WOOD, 3), line(70, 94, 60, 34, WOOD, 3),
        line(34, 70, 66, 56, WOOD_DARK, 3), line(66, 70, 34, 56, WOOD_DARK, 3),
        rect(30, 26, 40, 12, WOOD_LIGHT), poly([(26, 28), (50, 8), (74, 28)], RED),
        circle(50, 32, 4, GOLD_LIGHT, sw=2),
    ])


def radar():
    return "".join([
        line(50, 92, 50, 44, INK, 6), line(50, 92, 50, 44, METAL, 3),
        path("M20 40 Q50 70 80 40 Q50 30 20 40 Z", METAL_LIGHT), line(50, 48, 60, 22, INK, 3),
        circle(60, 22, 4, CORAL, sw=2),
        path("M70 14 Q80 18 82 30 M76 6 Q92 12 92 30", None, SEA, 3),
        rect(30, 86, 40, 8, METAL_DARK, rx=2, sw=3),
    ])


def spyglass():
    return "".join([
        tg("rotate(-25 50 50)", rect(6, 42, 30, 16, GOLD, rx=3) + rect(34, 40, 28, 20, WOOD_DARK, rx=3) +
           rect(60, 38, 32, 24, GOLD, rx=3) + ellipse(92, 50, 4, 12, WATER_LIGHT, sw=3)),
        path("M14 84 Q30 76 46 84 T78 84", None, FOAM, 3),
    ])


def stakes():
    return "".join(tg(f"rotate({r} {x} 90)", poly([(x - 7, 92), (x - 7, 34), (x, 14), (x + 7, 34), (x + 7, 92)],
                                                     WOOD_LIGHT if i % 2 else WOOD, sw=3))
                   for i, (x, r) in enumerate(((22, -12), (42, -4), (60, 4), (78, 12)))) + \
        line(10, 70, 90, 70, ROPE, 5)


def barricade():
    return "".join([
        line(14, 90, 40, 30, INK, 9), line(14, 90, 40, 30, WOOD, 5),
        line(86, 90, 60, 30, INK, 9), line(86, 90, 60, 30, WOOD, 5),
        rect(8, 48, 84, 14, WOOD_LIGHT, rx=3), rect(8, 66, 84, 14, WOOD, rx=3),
        line(24, 48, 24, 80, RED, 4), line(50, 48, 50, 80, RED, 4), line(76, 48, 76, 80, RED, 4),
    ])


def lantern():
    return "".join([
        circle(50, 56, 34, GOLD_LIGHT, None, extra='opacity="0.35"'),
        path("M50 8 V18", None, INK, 4), path("M38 20 H62 L58 28 H42 Z", METAL_DARK),
        rect(38, 28, 24, 36, GOLD_LIGHT), line(50, 28, 50, 64, INK, 2),
        rect(36, 64, 28, 8, METAL_DARK, rx=2),
    ])


def net_barrier():
    mesh = "".join(line(10 + 10 * i, 20, 10 + 10 * i, 80, ROPE_DARK, 2.2) for i in range(9))
    mesh += "".join(line(10, 20 + 10 * j, 90, 20 + 10 * j, ROPE_DARK, 2.2) for j in range(7))
    return (rect(6, 14, 8, 80, WOOD_DARK, rx=2, sw=3) + rect(86, 14, 8, 80, WOOD_DARK, rx=2, sw=3) + mesh +
            line(10, 20, 90, 20, INK, 3) + line(10, 80, 90, 80, INK, 3))


def ballista():
    return "".join([
        path("M14 30 Q50 54 86 30", None, INK, 8), path("M14 30 Q50 54 86 30", None, WOOD, 4),
        line(14, 30, 50, 62, INK, 2), line(86, 30, 50, 62, INK, 2),
        tg("rotate(-8 50 50)", rect(44, 16, 12, 70, WOOD_DARK, rx=3, sw=3)),
        poly([(50, 4), (58, 20), (42, 20)], METAL_LIGHT, sw=3),
        rect(24, 82, 52, 10, WOOD, rx=3), circle(30, 92, 6, METAL_DARK, sw=3), circle(70, 92, 6, METAL_DARK, sw=3),
    ])


def fortify():
    stones = "".join(rect(10 + 20 * i + (10 if j % 2 else 0), 40 + 16 * j, 20, 16, METAL if (i + j) % 2 else METAL_LIGHT,
                          rx=2, sw=3) for j in range(3) for i in range(4) if 10 + 20 * i + (10 if j % 2 else 0) < 82)
    return stones + "".join(rect(8 + 24 * i, 26, 16, 14, METAL_LIGHT, rx=2, sw=3) for i in range(4)) + \
        tg("translate(56 4) scale(0.36)", m.shield())


def plastic_pile():
    return (tg("translate(8 20) scale(0.6) rotate(-18 50 50)", m.plastic()) +
            tg("translate(40 30) scale(0.56) rotate(14 50 50)", m.plastic()) +
            path("M4 84 Q24 76 44 84 T84 84 T100 84 V96 H4 Z", SEA_LIGHT))


def driftwood():
    return tg("translate(0 10)", m.wood()) + path("M4 88 Q24 80 44 88 T84 88 T100 88", None, FOAM, 3.5)


def scrap():
    return "".join([
        path("M6 86 L20 40 L42 52 L50 28 L74 44 L94 86 Z", METAL_DARK),
        path("M20 40 L42 52 L36 86", None, INK, 2), path("M50 28 L58 86", None, INK, 2),
        circle(70, 62, 5, "#a0643a", sw=2), circle(30, 70, 3, "#a0643a", None),
        tg("translate(56 6) scale(0.34)", m.tools()),
    ])


def diver():
    return "".join([
        circle(50, 46, 32, METAL),
        circle(50, 46, 18, WATER_LIGHT, sw=3), path("M40 40 Q46 34 54 36", None, WHITE, 3),
        circle(26, 40, 5, GOLD, sw=2.5), circle(74, 40, 5, GOLD, sw=2.5), circle(50, 18, 5, GOLD, sw=2.5),
        rect(30, 74, 40, 14, METAL_DARK, rx=4),
        circle(84, 20, 4, None, FOAM, 2), circle(90, 8, 2.5, None, FOAM, 2),
    ])


def wreck():
    return tg("translate(0 6)", m.sunken_ship())


def crate_haul():
    return "".join([
        m.crate_shape(22, 44, 52, 40),
        path("M48 44 V10", None, ROPE, 4), path("M48 44 L26 44 M48 44 L72 44", None, ROPE, 3),
        path("M4 84 Q24 76 44 84 T84 84 T100 84 V96 H4 Z", SEA_LIGHT, None, extra='opacity="0.8"'),
    ])


def line_fishing():
    return m.rod()


def shelter_frame():
    return "".join([
        rect(18, 44, 64, 44, WOOD_LIGHT), poly([(10, 48), (50, 16), (90, 48)], WOOD_DARK),
        rect(42, 60, 16, 28, WOOD_DARK, sw=3), rect(24, 54, 12, 12, GOLD_LIGHT, sw=2.5),
        line(64, 54, 76, 66, INK, 3), line(76, 54, 64, 66, INK, 3),
    ])


# job id -> (backdrop, [(motif, x, y, size, rotation)])
CARDS = {
    "salvage_plastic": ("sea", [(plastic_pile, 18, 14, 68, 0)]),
    "salvage_driftwood": ("sea", [(driftwood, 12, 22, 76, 0)]),
    "salvage_flotsam": ("sea", [(m.debris, 12, 18, 76, 0)]),
    "salvage_scrap_metal": ("dusk", [(scrap, 14, 16, 72, 0)]),
    "salvage_cargo": ("sea", [(crate_haul, 14, 10, 74, 0)]),
    "salvage_deep_dive": ("deep", [(diver, 18, 14, 64, 0)]),
    "salvage_shipwreck": ("deep", [(wreck, 10, 14, 80, 0)]),
    "fishing_grab": ("sea", [(grab, 16, 16, 70, 0)]),
    "fishing_line": ("sea", [(line_fishing, 14, 12, 72, 0)]),
    "fishing_seaweed": ("deep", [(seaweed, 16, 14, 70, 0)]),
    "fishing_net": ("sea", [(net, 14, 12, 72, 0)]),
    "fishing_crab_trap": ("deck", [(crab_trap, 16, 12, 68, 0)]),
    "fishing_deep_sea": ("sea", [(trawler, 12, 18, 76, 0)]),
    "fishing_shark": ("dusk", [(shark, 8, 22, 84, 0)]),
    "plant_potato": ("deck", [(potato, 16, 14, 68, 0)]),
    "plant_reed": ("sea", [(reed, 14, 10, 72, 0)]),
    "plant_herb": ("deck", [(herb, 18, 12, 64, 0)]),
    "plant_vegetable": ("green", [(vegetable, 16, 12, 68, 0)]),
    "plant_cotton": ("green", [(cotton, 16, 12, 68, 0)]),
    "plant_berry": ("green", [(berry, 16, 14, 68, 0)]),
    "plant_hydroponics": ("green", [(hydroponics, 14, 14, 72, 0)]),
    "purify_dew": ("deck", [(dew, 16, 12, 68, 0)]),
    "purify_boil": ("deck", [(boil_pot, 18, 16, 64, 0)]),
    "purify_solar": ("sea", [(solar_still, 14, 12, 72, 0)]),
    "purify_charcoal": ("station", [(charcoal, 16, 10, 68, 0)]),
    "purify_filter": ("station", [(filter_cartridge, 18, 10, 64, 0)]),
    "purify_desalination": ("station", [(desalination, 12, 12, 76, 0)]),
    "craft_rope": ("bench", [(m.rope, 18, 14, 64, 0)]),
    "craft_mat": ("bench", [(mat, 14, 16, 72, 0)]),
    "craft_parts": ("bench", [(m.parts, 16, 12, 68, 0)]),
    "craft_first_aid": ("bench", [(first_aid_roll, 16, 14, 68, 0)]),
    "craft_tools": ("bench", [(m.tools, 16, 12, 68, 0)]),
    "craft_rope_bulk": ("bench", [(rope_bulk, 12, 12, 76, 0)]),
    "craft_precision_parts": ("bench", [(precision, 14, 12, 72, 0)]),
    "craft_toolkit": ("bench", [(toolkit, 14, 14, 72, 0)]),
    "medical_rest": ("tent", [(bed, 12, 16, 76, 0)]),
    "medical_treat_wound": ("tent", [(bandage, 14, 14, 72, 0)]),
    "medical_brew": ("tent", [(potion, 18, 12, 64, 0)]),
    "medical_full_checkup": ("tent", [(checkup, 16, 12, 68, 0)]),
    "medical_surgery": ("tent", [(surgery, 14, 12, 72, 0)]),
    "expand_repair": ("build", [(raft_repair, 12, 14, 76, 0)]),
    "expand_deck": ("build", [(deck_boards, 12, 14, 76, 0)]),
    "expand_platform": ("build", [(platform, 12, 14, 76, 0)]),
    "expand_dock": ("build", [(dock, 12, 14, 76, 0)]),
    "expand_floating_isle": ("build", [(floating_isle, 10, 14, 80, 0)]),
    "build_shelter": ("build", [(shelter_frame, 14, 12, 72, 0)]),
    "build_storage": ("build", [(storage_shed, 14, 14, 72, 0)]),
    "build_waterstation": ("build", [(water_tank, 16, 12, 68, 0)]),
    "build_planter": ("build", [(planter_box, 14, 14, 72, 0)]),
    "build_workshop": ("build", [(workshop_hut, 14, 12, 72, 0)]),
    "build_infirmary": ("build", [(tent, 14, 12, 72, 0)]),
    "build_beacon": ("build", [(watchtower, 16, 10, 68, 0)]),
    "build_radar": ("build", [(radar, 14, 10, 72, 0)]),
    "defense_watch": ("dusk", [(spyglass, 12, 14, 76, 0)]),
    "defense_stakes": ("dusk", [(stakes, 14, 14, 72, 0)]),
    "defense_barricade": ("dusk", [(barricade, 12, 16, 76, 0)]),
    "defense_patrol": ("night", [(lantern, 18, 12, 64, 0)]),
    "defense_nets": ("dusk", [(net_barrier, 12, 14, 76, 0)]),
    "defense_ballista": ("dusk", [(ballista, 12, 12, 76, 0)]),
    "defense_fortify": ("dusk", [(fortify, 12, 14, 76, 0)]),
}

# Function fallbacks: the work motif on the function's usual backdrop.
FALLBACKS = {"salvage": ("sea", m.hook), "fishing": ("sea", m.rod), "plant": ("green", m.sprout),
             "purify": ("station", m.still), "craft": ("bench", m.craft), "medical": ("tent", m.medkit),
             "expand": ("build", m.expand), "explore": ("sea", m.compass), "defense": ("dusk", m.shield)}

# The picture names the HUD maps some job names to.
ALIASES = {"收集塑料": "收集塑料瓶", "编织草席": "编制草席", "炭层净化": "碳层净化", "治疗创伤": "包扎伤口",
           "全面诊疗": "全面诊断", "建造庇护所": "建造仓库", "建瞭望塔": "建造瞭望台"}


def card(backdrop, motifs):
    svg = Svg(SIZE, SIZE)
    k = SIZE / 100.0
    clip = svg.uid("c")
    svg.defs.append(f'<clipPath id="{clip}"><rect x="3" y="3" width="94" height="94" rx="12"/></clipPath>')
    back = BACKDROPS[backdrop](svg)
    svg.add(f'<g transform="scale({k})"><g clip-path="url(#{clip})">{back}</g></g>')
    for motif, x, y, s, rot in motifs:
        svg.add(f'<g transform="scale({k})">{m.soft_shadow(x + s * 0.55, y + s * 0.93, s * 0.36, s * 0.06, 0.22)}</g>')
        svg.lit(place(motif(), x * k, y * k, s * k, rot), (x * k, y * k, s * k, s * k))
    svg.add(f'<g transform="scale({k})">' + rect(3, 3, 94, 94, None, rx=12, stroke=m.INK, sw=2.2) +
            rect(5.5, 5.5, 89, 89, None, rx=10, stroke="#ffffff", sw=1, extra='opacity="0.35"') + "</g>")
    return svg.text()


def load_jobs():
    import json
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "StreamingAssets", "config", "jobs.json"), encoding="utf-8") as fh:
        return json.load(fh)["items"]


def pictures():
    out = {}
    for job in load_jobs():
        jid, name = job["id"], job["name"]
        backdrop, motifs = CARDS.get(jid, FALLBACKS.get(job.get("functionId"), ("sea", m.compass))[:1] +
                                     ([(FALLBACKS.get(job.get("functionId"), ("sea", m.compass))[1], 18, 14, 64, 0)],))
        out[f"gongzuotupian/{ALIASES.get(name, name)}"] = (lambda b=backdrop, mo=motifs: card(b, mo))
    for fid, (backdrop, motif) in FALLBACKS.items():
        if fid == "defense":
            continue  # a defense job falls back to 站岗放哨, a job's own picture
        out[f"gongzuotupian/{fid}"] = (lambda b=backdrop, mo=motif: card(b, [(mo, 18, 14, 64, 0)]))
    return out


if __name__ == "__main__":
    import artlib
    artlib.main(pictures())
