#!/usr/bin/env python3
"""Draws every generated picture with its name on one PNG, to look at the art set as a whole.

usage: contact_sheet.py GENERATED_RESOURCES_DIR OUT.png [FOLDER_PREFIX...]
Built by `cmake --build --preset dev --target kelpmoor_art_contact_sheet` (writes
build/<preset>/art-contact-sheet.png). Pictures appear at most 2x smaller than drawn, grouped by
folder, on a checkerboard so transparent edges show.
"""

import base64
import os
import struct
import subprocess
import sys
from xml.sax.saxutils import escape

WIDTH = 2400
PAD = 16
LABEL = 30


def png_size(file):
    with open(file, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    root, out = sys.argv[1], sys.argv[2]
    prefixes = sys.argv[3:]
    files = []
    for base, _, names in os.walk(root):
        for n in names:
            if n.endswith(".png"):
                rel = os.path.relpath(os.path.join(base, n), root)[:-4]
                if not prefixes or any(rel.startswith(p) for p in prefixes):
                    files.append(rel)
    files.sort(key=lambda r: (os.path.dirname(r), r))

    body = []
    x = y = PAD
    row_h = 0
    folder = None
    for rel in files:
        w, h = png_size(os.path.join(root, rel + ".png"))
        d = os.path.dirname(rel)
        if d != folder:
            folder = d
            x = PAD
            y += row_h + (PAD * 2 if row_h else 0)
            body.append(f'<text x="{PAD}" y="{y + 30}" font-size="30" font-weight="bold" '
                        f'fill="#f3ead7">{escape(d or "/")}</text>')
            y += 44
            row_h = 0
        # Scale down only big pictures: icons show at their drawn size.
        limit = 480 if max(w, h) > 400 else 256
        k = min(1.0, limit / max(w, h))
        if max(w, h) > 1200:
            k = min(k, 720 / max(w, h))
        dw, dh = w * k, h * k
        cell_w = max(dw, 150)
        if x + cell_w > WIDTH - PAD:
            x = PAD
            y += row_h + PAD
            row_h = 0
        with open(os.path.join(root, rel + ".png"), "rb") as fh:
            data = base64.b64encode(fh.read()).decode()
        body.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{dw:.1f}" height="{dh:.1f}" fill="url(#checker)"/>')
        body.append(f'<image x="{x:.1f}" y="{y:.1f}" width="{dw:.1f}" height="{dh:.1f}" '
                    f'href="data:image/png;base64,{data}"/>')
        name = os.path.basename(rel)
        body.append(f'<text x="{x:.1f}" y="{y + dh + 22:.1f}" font-size="18" fill="#e8eef0">'
                    f'{escape(name)} <tspan fill="#8fb0bb">{w}x{h}</tspan></text>')
        x += cell_w + PAD
        row_h = max(row_h, dh + LABEL)
    height = int(y + row_h + PAD)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}">'
           '<defs><pattern id="checker" width="16" height="16" patternUnits="userSpaceOnUse">'
           '<rect width="16" height="16" fill="#3a4a52"/><rect width="8" height="8" fill="#46575f"/>'
           '<rect x="8" y="8" width="8" height="8" fill="#46575f"/></pattern></defs>'
           f'<rect width="100%" height="100%" fill="#22313a"/>'
           f'<g font-family="WenQuanYi Micro Hei, sans-serif">{"".join(body)}</g></svg>')
    tmp = out + ".svg"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "--format=png", "--output", out, tmp], check=True)
    os.remove(tmp)
    print(f"wrote {out}: {len(files)} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
