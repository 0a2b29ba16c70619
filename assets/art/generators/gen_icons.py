"""Icons: resources, work functions, event options, dungeons, room types, achievement categories
and the small HUD marks. Icons are drawn 128 pixels square (2x the ~64-pixel size the HUD shows)."""

import motiflib as m
from artlib import (CLOTH, CORAL, GOLD, INK, LEAF, RADIUS, RED, ROPE, SEA, SEA_DEEP, SEA_LIGHT, WATER,
                    WOOD, Svg, icon, place, rect)

ICON = 128

# Resource id -> the icon key resources.json gives it ("res_" + id).
RESOURCES = ["wood", "plastic", "metal", "food", "water", "rope", "cloth", "parts", "medicine", "tools"]

# Work icons are named by the function's Chinese name: the HUD registers a picture under its own
# name and under the function id whose name it is.
WORK = [("salvage", "打捞", SEA), ("fishing", "捕鱼", SEA_LIGHT), ("plant", "种植", LEAF),
        ("purify", "净水", WATER), ("craft", "制造", WOOD), ("medical", "医疗", CORAL),
        ("expand", "扩建", ROPE), ("defense", "防御", RED), ("explore", "探索", SEA_DEEP)]

# Event option icon keys used by the shipped events (icon, image or sprite field).
EVENT_KEYS = {"hp": m.heart, "box": m.box, "skip": m.skip, **m.RESOURCE_MOTIFS}

EVENT_TITLES = {"plastic_island": m.plastic_island}

DUNGEONS = {"dungeon_drift_belt": m.debris, "dungeon_coral_reef": m.coral_reef,
            "dungeon_sunken_freighter": m.sunken_ship, "dungeon_storm_eye": m.storm_eye,
            "dungeon_abyss_trench": m.abyss_trench, "dungeon_ghost_fleet": m.ghost_fleet,
            "dungeon_default": m.map_scroll}

ROOMS = {"room_resource": m.box, "room_hazard": m.hazard, "room_healing": m.healing,
         "room_event": m.mystery, "room_exit": m.exit_door, "room_final": m.chest}

ACHIEVEMENTS = {"ach_building": m.house, "ach_collection": m.sack, "ach_combat": m.swords,
                "ach_exploration": m.compass, "ach_growth": m.growth, "ach_survival": m.campfire,
                "ach_default": m.trophy}

# Privilege icons by bonus kind; the default stands for none or several kinds.
PRIVILEGES = {"priv_output": m.growth, "priv_defense": m.shield, "priv_salvage": m.hook,
              "priv_build_speed": m.hammer, "priv_explore": m.compass, "priv_food_save": m.food,
              "priv_exp": m.star_icon, "priv_hp": m.heart, "priv_default": m.crown}

MARKS = {"check": m.check, "lock": m.padlock, "sun": m.sun_icon, "moon": m.moon_icon, "exp_star": m.star_icon,
         "hp": m.heart, "defense": m.shield, "pirate": m.skull, "ad_play": m.play, "close": m.close_x,
         "timer": m.clock, "energy": m.energy, "alert": m.alert}

# The utility column's buttons, badges like the work functions' in the row along the bottom.
UTILITY = [("explore", m.compass, "#2c5f70"), ("achievement", m.trophy, "#3d6a5a"),
           ("privilege", m.crown, "#3d4f7a"), ("leaderboard", m.podium, "#6a4f3d"),
           ("log", m.logbook, "#2f5a6e"), ("settings", m.cog, "#3a4f5c")]


def badge(motif, colour, size=ICON):
    """A rounded badge in the given colour with a cream inner rim, the motif on top."""
    svg = Svg(size, size)
    k = size / 100.0
    plate = rect(5, 5, 90, 90, colour, rx=RADIUS) + rect(11, 11, 78, 78, None, rx=RADIUS - 6, stroke=CLOTH, sw=2.5)
    svg.lit(f'<g transform="scale({k})">{plate}</g>', (0, 0, size, size), 0.9)
    svg.lit(place(motif(), size * 0.17, size * 0.15, size * 0.66), (0, 0, size, size))
    return svg.text()


def framed(motif, size=ICON, fill="#1f5a6e"):
    """Dungeon and room icons: a round porthole frame of rope around the motif."""
    svg = Svg(size, size)
    k = size / 100.0
    ring = (f'<g transform="scale({k})">' + m.circle(50, 50, 44, fill, INK, 4) +
            m.circle(50, 50, 44, None, m.ROPE, 3.5, 'stroke-dasharray="6 3"') + "</g>")
    svg.lit(ring, (0, 0, size, size), 0.8)
    svg.lit(place(motif(), size * 0.16, size * 0.16, size * 0.68), (0, 0, size, size))
    return svg.text()


def pictures():
    out = {}
    for rid in RESOURCES:
        out[f"Icons/Resources/res_{rid}"] = (lambda mot=m.RESOURCE_MOTIFS[rid]: icon(mot(), ICON))
    for fid, name, colour in WORK:
        out[f"WorkIcons/{name}"] = (lambda mot=m.WORK_MOTIFS[fid], c=colour: badge(mot, c))
    for key, mot in EVENT_KEYS.items():
        out[f"Icons/Events/{key}"] = (lambda mot=mot: icon(mot(), 96, 4))
    for key, mot in DUNGEONS.items():
        out[f"Icons/Dungeons/{key}"] = (lambda mot=mot: framed(mot, 160))
    for key, mot in ROOMS.items():
        out[f"Icons/Rooms/{key}"] = (lambda mot=mot: framed(mot, 112, "#2a6b7c"))
    for key, mot in ACHIEVEMENTS.items():
        out[f"Icons/Achievements/{key}"] = (lambda mot=mot: badge(mot, "#2c5f70"))
    for key, mot in PRIVILEGES.items():
        out[f"Icons/Privileges/{key}"] = (lambda mot=mot: badge(mot, "#3d4f7a"))
    for key, mot in MARKS.items():
        out[f"UI/Icons/{key}"] = (lambda mot=mot: icon(mot(), 96, 4))
    for key, mot, colour in UTILITY:
        out[f"UI/Utility/{key}"] = (lambda mot=mot, c=colour: badge(mot, c))
    # Title pictures of single events, beside the event panel's title.
    for key, mot in EVENT_TITLES.items():
        out[f"Images/Events/{key}"] = (lambda mot=mot: framed(mot, 208, "#2a6b7c"))
    return out


if __name__ == "__main__":
    import artlib
    artlib.main(pictures())
