"""The worker's eight sprite sheets. Cells are 288 x 384 (the worker is shown about 390 pixels
tall on a 1080 x 2340 phone), read left to right from the top row;
each sheet has exactly the columns, rows and frames the worker clip table cuts (unused cells
stay empty). The survivor faces right; walking left mirrors the sprite."""

import math

from artlib import (CLOTH, CLOTH_SHADE, CORAL, FOAM, GOLD, GOLD_LIGHT, INK, LEAF, LEAF_LIGHT, METAL, METAL_DARK,
                    METAL_LIGHT, RED, RED_DARK, ROPE, ROPE_DARK, SEA, SEA_DEEP, SEA_LIGHT, SKIN, SKIN_SHADE, WATER,
                    WATER_LIGHT, WHITE, WOOD, WOOD_DARK, WOOD_LIGHT, Svg, circle, ellipse, line, path, poly, rect)

CW, CH = 288, 384
DESIGN = 1.5  # the figure is drawn in a 192 x 256 box and scaled into the cell
FOOT = 242

# clip key, file, columns, rows, frames
SHEETS = [
    ("__idle", "worker_idle", 4, 3, 10),
    ("__move", "worker_move", 4, 2, 7),
    ("salvage", "worker_salvage", 4, 4, 14),
    ("fishing", "worker_fishing", 3, 3, 9),
    ("plant", "worker_plant", 4, 4, 15),
    ("purify", "worker_purify", 4, 2, 5),
    ("medical", "worker_medical", 3, 3, 9),
    ("craft_expand_defense", "worker_craft_expand_defense", 4, 3, 12),
]


def end(jx, jy, length, angle):
    """Limb end from a joint; angle in degrees from straight down, positive toward the front."""
    a = math.radians(angle)
    return jx + length * math.sin(a), jy + length * math.cos(a)


def limb(jx, jy, length, angle, colour, width=15):
    ex, ey = end(jx, jy, length, angle)
    return line(jx, jy, ex, ey, INK, width + 6) + line(jx, jy, ex, ey, colour, width), (ex, ey)


def at(x, y, angle, body):
    """A tool drawn pointing down from the hand, turned with the arm."""
    return f'<g transform="translate({x:.1f} {y:.1f}) rotate({-angle:.1f})">{body}</g>'


# Tools, drawn around the hand at (0, 0), "down" being along the arm.
def hammer():
    return rect(-4, -8, 8, 56, WOOD, rx=3, stroke=INK, sw=3) + rect(-16, 44, 32, 16, METAL_DARK, rx=3, stroke=INK, sw=3)


def hook_rope(reach):
    return (path(f"M0 0 Q{reach * 0.3} {reach * 0.6} 0 {reach}", None, INK, 6) +
            path(f"M0 0 Q{reach * 0.3} {reach * 0.6} 0 {reach}", None, ROPE, 3) +
            path(f"M0 {reach} v10 a9 9 0 1 0 14 6", None, INK, 7) + path(f"M0 {reach} v10 a9 9 0 1 0 14 6", None, METAL_LIGHT, 3))


def rod():
    return line(0, 6, 0, -120, INK, 8) + line(0, 6, 0, -120, WOOD_LIGHT, 4)


def can():
    return (rect(-18, 0, 34, 28, SEA_LIGHT, rx=5, stroke=INK, sw=3) + path("M16 6 L36 -8", None, INK, 7) +
            path("M16 6 L36 -8", None, SEA_LIGHT, 3))


def jug():
    return rect(-14, -4, 28, 34, WATER_LIGHT, rx=7, stroke=INK, sw=3) + path("M-10 -4 h20", None, METAL, 4)


def kit():
    return rect(-20, 0, 40, 30, RED, rx=6, stroke=INK, sw=3) + rect(-4, 6, 8, 18, WHITE, stroke=None) + \
        rect(-10, 11, 20, 8, WHITE, stroke=None)


def figure(pose):
    """pose: bob, lean, arm_back, arm_front, leg_back, leg_front, blink, kneel, tool_front, tool_back,
    extras (drawn last), behind (drawn first)."""
    p = {"bob": 0, "lean": 0, "arm_back": 8, "arm_front": -6, "leg_back": 4, "leg_front": -4, "blink": False,
         "kneel": 0, "tool_front": "", "tool_back": "", "extras": "", "behind": "", "head_tilt": 0, "tool_upright": ""}
    p.update(pose)
    out = [p["behind"]]
    kneel = p["kneel"]
    hip_y = 174 + p["bob"] + kneel * 30
    leg_len = 62 - kneel * 10
    # Shadow on the deck.
    out.append(ellipse(96, FOOT + 4, 44, 8, "#0a2a38", None, extra='opacity="0.28"'))
    body = []
    # Back leg and arm, a shade darker.
    lb, fb = limb(86, hip_y, leg_len, p["leg_back"] + kneel * 60, "#0f4c63", 17)
    body.append(lb + ellipse(fb[0] + 6, fb[1] + 2, 13, 7, WOOD_DARK, INK, 3))
    sh_y = 118 + p["bob"] + kneel * 30
    ab, hb = limb(82, sh_y, 50, p["arm_back"], CLOTH_SHADE, 13)
    body.append(ab + circle(hb[0], hb[1], 8, SKIN_SHADE, INK, 3))
    if p["tool_back"]:
        body.append(at(hb[0], hb[1], p["arm_back"], p["tool_back"]))
    # Torso: sailcloth shirt, a rope belt, patched trousers.
    body.append(path(f"M70 {sh_y - 6} Q96 {sh_y - 16} 122 {sh_y - 6} L126 {hip_y + 4} H66 Z", CLOTH, INK, 3))
    body.append(path(f"M96 {sh_y - 10} L104 {sh_y + 26}", None, CLOTH_SHADE, 3))
    body.append(rect(66, hip_y - 6, 60, 12, SEA, rx=4, stroke=INK, sw=3))
    body.append(line(70, hip_y - 1, 122, hip_y - 1, ROPE, 3))
    # Front leg.
    lf, ff = limb(106, hip_y + 2, leg_len, p["leg_front"], SEA, 17)
    body.append(lf + ellipse(ff[0] + 6, ff[1] + 2, 13, 7, WOOD_DARK, INK, 3))
    # Head: skin, a pirate-red bandana with a knot behind, dark hair.
    hy = 80 + p["bob"] + kneel * 30
    head = [circle(98, hy, 32, SKIN, INK, 3),
            path(f"M66 {hy - 4} Q68 {hy - 38} 100 {hy - 36} Q130 {hy - 34} 130 {hy - 6} Q100 {hy - 18} 66 {hy - 4} Z", RED, INK, 3),
            path(f"M68 {hy - 10} l-18 -6 l4 14 Z", RED_DARK, INK, 2.4),
            path(f"M66 {hy - 2} Q64 {hy + 14} 72 {hy + 22}", None, "#3b2a20", 6),
            circle(122, hy + 10, 6, "#f0a592", None, extra='opacity="0.55"')]
    if p["blink"]:
        head.append(line(108, hy + 2, 118, hy + 2, INK, 3))
    else:
        head.append(ellipse(113, hy + 1, 3.6, 5, INK, None))
    head.append(path(f"M108 {hy + 16} Q114 {hy + 20} 120 {hy + 15}", None, INK, 2.4))
    body.append(f'<g transform="rotate({p["head_tilt"]} 98 {hy + 28})">{"".join(head)}</g>')
    # Front arm and its tool.
    af, hf = limb(114, sh_y, 50, p["arm_front"], CLOTH, 13)
    if p["tool_front"]:
        body.append(at(hf[0], hf[1], p["arm_front"], p["tool_front"]))
    if p["tool_upright"]:
        body.append(f'<g transform="translate({hf[0]:.1f} {hf[1]:.1f})">{p["tool_upright"]}</g>')
    body.append(af + circle(hf[0], hf[1], 8, SKIN, INK, 3))
    out.append(f'<g transform="rotate({p["lean"]} 96 {FOOT})">{"".join(body)}</g>')
    out.append(p["extras"])
    return "".join(out)


def wave(t):
    return math.sin(2 * math.pi * t)


def pose_for(key, i, n):
    t = i / n
    s = wave(t)
    c = math.cos(2 * math.pi * t)
    if key == "__idle":
        return {"bob": 2.5 * s, "arm_back": 8 + 3 * s, "arm_front": -6 - 3 * s, "blink": i == 6,
                "head_tilt": 2 * c}
    if key == "__move":
        return {"bob": -4 * abs(s), "lean": 5, "leg_back": 28 * s, "leg_front": -28 * s, "arm_back": -26 * s,
                "arm_front": 26 * s}
    if key == "salvage":
        # Throw the hook out (first half), haul it in hand over hand (second half).
        if t < 0.5:
            u = t / 0.5
            reach = 20 + 120 * max(0.0, u - 0.3)
            return {"lean": -6 + 14 * u, "arm_front": 200 - 110 * u, "arm_back": 20 - 40 * u,
                    "tool_front": hook_rope(reach), "leg_front": -8, "leg_back": 10}
        u = (t - 0.5) / 0.5
        return {"lean": 8 - 10 * u, "arm_front": 80 - 30 * abs(math.sin(math.pi * 3 * u)),
                "arm_back": 60 - 30 * abs(math.cos(math.pi * 3 * u)), "tool_front": hook_rope(140 - 110 * u),
                "leg_front": -10, "leg_back": 12, "bob": 2 * abs(math.sin(math.pi * 3 * u))}
    if key == "fishing":
        # The rod held up and forward, its tip nodding; the float bobs on the line.
        tx, ty = 30 + 3 * s, -104 + 6 * s
        float_y = 150 + 6 * c
        rod_body = (line(-8, 10, tx, ty, INK, 8) + line(-8, 10, tx, ty, WOOD_LIGHT, 4) +
                    line(tx, ty, tx + 4, ty + float_y, INK, 1.6) + circle(tx + 4, ty + float_y, 5, CORAL, INK, 2))
        return {"arm_front": 55 + 4 * s, "arm_back": 48 + 4 * s, "lean": -3, "tool_upright": rod_body,
                "bob": 1.5 * s}
    if key == "plant":
        # Bend, set a seedling, then water it.
        bend = 6 + 6 * max(0.0, s)
        drops = "".join(circle(150 + 6 * k, 206 + 10 * k + 6 * (i % 3), 3.2, WATER, INK, 1.4) for k in range(3)) if t > 0.45 else ""
        sprout_h = 6 + min(16, i * 1.2)
        sprout = (path("M152 242 Q110 236 194 242 Z", WOOD_DARK, INK, 2) +
                  path(f"M160 240 v{-sprout_h}", None, LEAF, 4) +
                  ellipse(154, 240 - sprout_h, 7, 4, LEAF_LIGHT, INK, 1.6) + ellipse(166, 238 - sprout_h, 7, 4, LEAF, INK, 1.6))
        return {"lean": bend, "arm_front": 40 + 16 * s, "arm_back": 30, "leg_front": -14, "leg_back": 14,
                "tool_front": can() if t > 0.45 else "", "extras": sprout + drops, "bob": 3}
    if key == "purify":
        pour = 30 + 40 * max(0.0, s)
        stream = line(166, 176, 168, 214, WATER, 4) if s > 0.1 else ""
        filt = (rect(146, 210, 44, 32, METAL_LIGHT, rx=6, stroke=INK, sw=3) + rect(150, 204, 36, 8, SEA, rx=3, stroke=INK, sw=2))
        return {"arm_front": 70 + pour * 0.3, "arm_back": 40, "tool_front": f'<g transform="rotate({-pour})">{jug()}</g>',
                "extras": filt + stream, "lean": 4}
    if key == "medical":
        wrap = 20 * s
        arm = (path("M130 190 h40", None, INK, 20) + path("M130 190 h40", None, SKIN, 14) +
               path(f"M146 180 v20 M152 180 v20", None, WHITE, 5))
        return {"arm_front": 70 + wrap, "arm_back": 50 - wrap, "extras": arm if i % 3 else arm + circle(160, 170, 4, CORAL, None),
                "tool_back": kit() if i < 3 else "", "lean": 6, "bob": 1.5 * c}
    # craft / expand / defense: a hammer raised and struck on a plank.
    # Raised at the start, struck at the middle of the clip.
    arm = 60 + 100 * (0.5 + 0.5 * math.cos(2 * math.pi * t))
    strike = abs(t - 0.5) < 1.0 / n
    plank = rect(138, 226, 54, 14, WOOD_LIGHT, rx=3, stroke=INK, sw=3) + line(160, 226, 160, 218, METAL_DARK, 3)
    sparks = "".join(line(162, 222, 162 + 16 * math.cos(a), 222 - 16 * math.sin(a), GOLD_LIGHT, 3)
                     for a in (0.3, 1.2, 2.0, 2.8)) if strike else ""
    return {"arm_front": arm, "arm_back": 30,
            "tool_front": hammer(), "extras": plank + sparks, "lean": 6 + (3 if strike else 0), "bob": 2 if strike else 0}


def sheet(key, cols, rows, frames):
    svg = Svg(CW * cols, CH * rows)
    for i in range(frames):
        x = (i % cols) * CW
        y = (i // cols) * CH
        fig = figure(pose_for(key, i, frames))
        clip = svg.uid("c")
        svg.defs.append(f'<clipPath id="{clip}"><rect x="0" y="0" width="{CW / DESIGN}" height="{CH / DESIGN}"/></clipPath>')
        svg.lit(f'<g transform="translate({x} {y}) scale({DESIGN})"><g clip-path="url(#{clip})">{fig}</g></g>',
                (x, y, CW, CH), 0.7)
    return svg.text()


def pictures():
    return {f"Scene/Worker/{name}": (lambda k=key, c=cols, r=rows, n=frames: sheet(k, c, r, n))
            for key, name, cols, rows, frames in SHEETS}


if __name__ == "__main__":
    import artlib
    artlib.main(pictures())
