"""HUD frames: panels, cards, buttons, chips, bars, and the navigation and tab states. All are
drawn to be stretched nine-slice (borders in src/kelpmoor/ui/views/ArtPaths.h), so their light is
a top highlight and a bottom lip that run straight across: nothing diagonal that would smear when
the middle stretches. Sizes are 2x."""

from artlib import (CLOTH, CLOTH_SHADE, CORAL, CORAL_LIGHT, GOLD, GOLD_LIGHT, INK, METAL, METAL_DARK, RED,
                    RED_DARK, ROPE, SEA, SEA_DEEP, SEA_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT, Svg, path, rect)


def frame(w, h, r, fill, rim=None, rim_w=0, lip=None, sheen=0.22, ink=INK, ink_w=4, inner=None, alpha=1.0,
          hatch=None, dashed=False):
    svg = Svg(w, h)
    o = ink_w / 2
    extra = f'fill-opacity="{alpha}"' if alpha < 1 else ""
    if lip:
        # The lip: a darker band along the bottom edge, as if the plate had thickness.
        svg.add(rect(o, o + 6, w - ink_w, h - ink_w - 6, lip, rx=r, stroke=None, extra=extra))
    if rim:
        svg.add(rect(o, o, w - ink_w, h - ink_w - (6 if lip else 0), rim, rx=r, stroke=None, extra=extra))
        svg.add(rect(o + rim_w, o + rim_w, w - ink_w - 2 * rim_w, h - ink_w - 2 * rim_w - (6 if lip else 0), fill,
                     rx=max(2, r - rim_w), stroke=None, extra=extra))
    else:
        svg.add(rect(o, o, w - ink_w, h - ink_w - (6 if lip else 0), fill, rx=r, stroke=None, extra=extra))
    if hatch:
        clip = svg.uid("c")
        svg.defs.append(f'<clipPath id="{clip}"><rect x="{o}" y="{o}" width="{w - ink_w}" height="{h - ink_w}" rx="{r}"/></clipPath>')
        lines = "".join(f'<line x1="{x}" y1="{h}" x2="{x + h}" y2="0" stroke="{hatch}" stroke-width="6" opacity="0.35"/>'
                        for x in range(-h, w + h, 18))
        svg.add(f'<g clip-path="url(#{clip})">{lines}</g>')
    if sheen:
        top = svg.gradient([(0, "#ffffff", sheen), (0.45, "#ffffff", 0), (1, "#ffffff", 0)])
        svg.add(rect(o + 3, o + 3, w - ink_w - 6, (h - ink_w) * 0.5, top, rx=max(2, r - 3), stroke=None))
    if inner:
        inset = (rim_w or 0) + 6
        svg.add(rect(o + inset, o + inset, w - ink_w - 2 * inset, h - ink_w - 2 * inset - (6 if lip else 0), None,
                     rx=max(2, r - inset), stroke=inner, sw=2, extra='opacity="0.55"'))
    if ink:
        svg.add(rect(o, o, w - ink_w, h - ink_w, None, rx=r, stroke=ink, sw=ink_w,
                     extra='stroke-dasharray="10 6"' if dashed else ""))
    return svg.text()


PICTURES = {
    # Panels
    "UI/Panels/panel_dialog": lambda: frame(192, 192, 28, "#16404f", WOOD, 12, inner=CLOTH),
    "UI/Panels/panel_dark": lambda: frame(128, 128, 24, "#0b2230", alpha=0.8, ink="#2b4f5c", ink_w=3, sheen=0.08),
    "UI/Panels/panel_header": lambda: frame(160, 96, 20, WOOD, lip=WOOD_DARK, inner=WOOD_LIGHT),
    "UI/Panels/card_job": lambda: frame(160, 160, 24, CLOTH, lip=CLOTH_SHADE, inner=WOOD_LIGHT, sheen=0.3),
    "UI/Panels/panel_toast": lambda: frame(160, 96, 28, "#123746", GOLD, 5, alpha=0.95, sheen=0.12),
    # Privilege cards, drawn at the card's own size (canvas units) and stretched whole: waiting
    # or locked, and activated.
    "UI/Panels/card_privilege": lambda: frame(912, 208, 24, "#1b3a58", ink="#0c1e2e", sheen=0.12,
                                              inner=SEA_LIGHT),
    "UI/Panels/card_privilege_active": lambda: frame(912, 208, 24, "#2c5979", GOLD, 6, sheen=0.22,
                                                     inner=GOLD_LIGHT),
    # Buttons
    "UI/Buttons/button_primary": lambda: frame(128, 96, 36, CORAL, lip=RED_DARK, sheen=0.35),
    "UI/Buttons/button_secondary": lambda: frame(128, 96, 36, SEA_LIGHT, lip=SEA_DEEP, sheen=0.3),
    "UI/Buttons/button_ad": lambda: frame(128, 96, 36, GOLD, lip="#9c7424", sheen=0.4),
    # Chips and bars
    "UI/Chips/chip_resource": lambda: frame(128, 64, 28, "#0b2230", alpha=0.75, ink=CLOTH_SHADE, ink_w=3, sheen=0.1),
    "UI/Chips/chip_pirate": lambda: frame(128, 64, 28, RED, lip=RED_DARK, sheen=0.25),
    "UI/Bars/progress_track": lambda: frame(96, 40, 18, "#0a1c26", ink="#2b4f5c", ink_w=3, sheen=0),
    "UI/Bars/progress_fill": lambda: frame(64, 32, 14, GOLD, ink=None, sheen=0.45),
    # Left navigation items: normal, selected, locked
    "UI/Nav/nav_normal": lambda: frame(160, 140, 24, "#1b3a58", ink="#0c1e2e", sheen=0.12, inner=SEA_LIGHT),
    "UI/Nav/nav_selected": lambda: frame(160, 140, 24, "#2c5979", GOLD, 6, sheen=0.22, inner=GOLD_LIGHT),
    "UI/Nav/nav_locked": lambda: frame(160, 140, 24, "#2a343b", ink="#11181c", sheen=0.05, hatch=METAL_DARK),
    # Scene tabs: normal, selected, locked
    "UI/Tabs/tab_normal": lambda: frame(200, 88, 40, CLOTH_SHADE, lip=WOOD, sheen=0.2),
    "UI/Tabs/tab_selected": lambda: frame(200, 88, 40, CORAL, lip=RED_DARK, sheen=0.35, inner=CORAL_LIGHT),
    "UI/Tabs/tab_locked": lambda: frame(200, 88, 40, METAL, lip=METAL_DARK, sheen=0.1, dashed=True, hatch=METAL_DARK),
}


if __name__ == "__main__":
    import artlib
    artlib.main(PICTURES)
