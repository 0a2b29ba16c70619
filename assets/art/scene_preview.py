#!/usr/bin/env python3
"""Composes the sea scene's pictures into one 1080 x 2340 phone frame (daytime, base stage 9, all
buildings) to judge them together before a scene is authored from them. Not the game's renderer:
a quick layout at the scale the game shows them (about 0.9 phone pixels per picture pixel).

usage: scene_preview.py GENERATED_RESOURCES_DIR OUT.png
"""

import base64
import os
import struct
import subprocess
import sys

W, H = 1080, 2340
K = 0.9  # phone pixels per scene-picture pixel (200 px per unit shown at 180 px per unit)


def size(root, name):
    with open(os.path.join(root, name + ".png"), "rb") as fh:
        return struct.unpack(">II", fh.read(24)[16:24])


def image(root, name, x, y, scale=K, w=None, h=None, extra="", crop=None):
    pw, ph = size(root, name)
    with open(os.path.join(root, name + ".png"), "rb") as fh:
        data = base64.b64encode(fh.read()).decode()
    href = f"data:image/png;base64,{data}"
    if crop:
        # crop = (cx, cy, cw, ch) in picture pixels: one sprite-sheet cell.
        cx, cy, cw, ch = crop
        cid = f"crop{abs(hash((name, x, y))) % 10**8}"
        return (f'<svg x="{x}" y="{y}" width="{cw * scale}" height="{ch * scale}" viewBox="{cx} {cy} {cw} {ch}">'
                f'<image width="{pw}" height="{ph}" href="{href}"/></svg>')
    return (f'<image x="{x}" y="{y}" width="{w or pw * scale}" height="{h or ph * scale}" '
            f'preserveAspectRatio="none" href="{href}" {extra}/>')


def main():
    root, out = sys.argv[1], sys.argv[2]
    horizon = 1180
    parts = [
        '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#4a94c8"/><stop offset="1" stop-color="#bfe0ee"/></linearGradient>'
        '<linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2a8aa3"/>'
        '<stop offset="0.35" stop-color="#18718e"/><stop offset="1" stop-color="#0a3d55"/></linearGradient></defs>',
        f'<rect width="{W}" height="{horizon}" fill="url(#sky)"/>',
        f'<rect y="{horizon}" width="{W}" height="{H - horizon}" fill="url(#sea)"/>',
        image(root, "Scene/Sky/horizon_glow", 0, horizon - 130, w=W, h=260, extra='opacity="0.55"'),
        image(root, "Scene/Sky/sun", 760, 330, 1.2),
        image(root, "Scene/Sky/cloud_a", 60, 420, 1.0, extra='opacity="0.9"'),
        image(root, "Scene/Sky/cloud_b", 640, 620, 0.9, extra='opacity="0.85"'),
        image(root, "Scene/Props/Island", 600, horizon - 200, 0.9, extra='opacity="0.85"'),
        image(root, "Scene/Props/Shipwreck", 10, horizon - 160, 0.7, extra='opacity="0.8"'),
    ]
    for i, (x, y) in enumerate([(40, 1260), (520, 1300), (200, 1420), (760, 1460), (60, 1980), (620, 2080)]):
        parts.append(image(root, "Scene/Props/Swell", x, y, 1.0))
        parts.append(image(root, "Scene/Props/Wave", x + 40, y - 10, 0.8, extra='opacity="0.6"'))
    bx, by = 90, 1260
    parts.append(image(root, "Scene/Base/base_stage_9", bx, by))
    # Buildings on the decks (the node paths' pictures), worker in front.
    for name, x, y, s in [("Greenhouse", 140, 1480, 0.62), ("Storage", 700, 1520, 0.6), ("Waterstation", 820, 1560, 0.55),
                          ("Workshop", 360, 1560, 0.55), ("Radar", 560, 1290, 0.6), ("Medical", 240, 1560, 0.5),
                          ("Crane", 850, 1420, 0.7), ("Shelter", 460, 1420, 0.6)]:
        parts.append(image(root, f"Scene/Buildings/{name}", x, y, s))
    parts.append(image(root, "Scene/Worker/worker_idle", 560, 1530, 0.75, crop=(0, 0, 288, 384)))
    parts.append(image(root, "Scene/Props/Boat", 700, 1840, 0.8))
    parts.append(image(root, "Generated/prop_pirate_ship_q", 40, horizon - 150, 0.3))
    for name, x, y in [("Barrel", 120, 1980), ("CrateGold", 300, 2100), ("LifeRing", 900, 2000), ("Driftwood", 420, 2010),
                       ("Buoy", 60, 1820), ("CrateBlue", 520, 2180)]:
        parts.append(image(root, f"Scene/Props/{name}", x, y))
    svg = f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">{"".join(parts)}</svg>'
    tmp = out + ".svg"
    with open(tmp, "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "--format=png", "--output", out, tmp], check=True)
    os.remove(tmp)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
