#!/usr/bin/python3
"""Writes the repetitive content of the game: the tournament maps
(content/MapsTournament/MapN.json), the challenger appearances with their
animation controller and clips (content/Challengers/), and the idle clips of
the characters (content/AnimationsPlayer/Idles/IdleN.json).

The output depends on nothing but this file, so a second run writes the same
bytes; a test compares a fresh run with the checked-in files.

Usage: make_content.py [CONTENT_DIR]   (default: content)
"""

import json
import os
import sys

MAPS = 7
# Tables per round: the player's table is the last of each round.
ROUND_TABLES = [32, 16, 8, 4, 2, 1]
# Traps per board: 5 x 4 in the first three rounds, 6 x 4 in the last three.
ROUND_GRID = [(5, 4), (5, 4), (5, 4), (6, 4), (6, 4), (6, 4)]
TRAP_SPACING = {"x": 1.15, "y": 1.45}
# A trap tile's footprint (the trap's own look: 1.0 wide, 1.3 deep).
TILE_WIDTH = 1.0
TILE_DEPTH = 1.3
# The player's board stays where the player's seat looks: its camera sits
# relative to the table and frames a board centred 1.6 units toward it.
PLAYER_BOARD_Z = -1.6
# Clear table between the two boards, so neither side's cards touch.
BOARD_GAP = 0.6
# Table top around the boards, on every side.
TOP_MARGIN = 0.25
TOP_Y = -0.15
TOP_THICKNESS = 0.2
# From the table's edge to a seat: the chair's seat is 1.3 deep, so a chair
# just clears the table top and its sitter does not sink into the boards.
SEAT_CLEARANCE = 0.75
# A chair reaches this far behind its seat (the back rest).
CHAIR_BACK = 0.75
# Free floor between neighbouring tables of a round.
TABLE_AISLE_X = 1.75
TABLE_AISLE_Z = 0.8
TABLES_PER_ROW = 8
FIGURANTS = 24
# The spectators stand on the hall's side stands, whose inner edge is this far
# out (scene/hall.cpp): far enough that the home screen's view, widening with
# depth, does not catch the stands' ends at its sides.
STAND_INNER = 42.0

SKIN = ["#f1c27d", "#e0ac69", "#8d5524", "#c68642", "#ffdbac", "#5c3a21", "#d1a37a"]
# Fourteen appearances, each told apart from the player's seat by its body,
# its colours and one feature of its face: (isMan, body shape, head shape,
# body colour, hair colour, hat shape or None, width of the body, face
# feature, accent colour of the hat or bow).
APPEARANCES = [
    (True, "capsule", "sphere", "#2e64b4", "#3b2314", None, 1.0, "moustache", "#ffffff"),
    (False, "cone", "sphere", "#c0392b", "#e8c547", None, 1.0, "pigtails", "#ffffff"),
    (True, "box", "sphere", "#27ae60", "#111111", "cylinder", 1.2, "beard", "#111111"),
    (False, "cylinder", "sphere", "#8e44ad", "#b5651d", None, 0.85, "bow", "#f8d210"),
    (True, "cylinder", "box", "#f39c12", "#777777", None, 1.1, "glasses", "#ffffff"),
    (False, "capsule", "sphere", "#16a085", "#2c1b10", "cone", 0.9, "ears", "#f8c8dc"),
    (True, "cone", "sphere", "#34495e", "#d35400", "box", 1.25, "beard", "#e74c3c"),
    (False, "box", "sphere", "#e84393", "#f5e6b3", None, 0.85, "glasses", "#ffffff"),
    (True, "capsule", "box", "#7f8c2d", "#552200", "box", 1.15, "moustache", "#2c3e50"),
    (False, "cylinder", "box", "#0097e6", "#000000", None, 0.9, "bow", "#e84393"),
    (True, "box", "capsule", "#6d214f", "#a0a0a0", None, 1.0, "ears", "#ffffff"),
    (False, "cone", "capsule", "#44bd32", "#c23616", "cylinder", 0.95, "pigtails", "#f8d210"),
    (True, "cylinder", "capsule", "#e1b12c", "#2f3640", "cone", 1.2, "glasses", "#8e44ad"),
    (False, "capsule", "capsule", "#718093", "#fbc531", None, 0.9, "bow", "#00a8ff"),
]
PUPIL = "#1b1b1b"
MOUTH = "#8b1e2b"
SHADES = "#151515"
FIGURANT_COLORS = ["#d35400", "#2980b9", "#8e44ad", "#27ae60", "#c0392b", "#f1c40f", "#7f8c8d", "#16a085"]
FIGURANT_SHAPES = ["capsule", "cylinder", "cone"]
ANIMATIONS = "Challengers/Animations"


def v3(x, y, z):
    return {"x": round(x, 4), "y": round(y, 4), "z": round(z, 4)}


def board_extent(grid):
    """Width and depth of a board of `grid` traps, tiles included."""
    columns, rows = grid
    return ((columns - 1) * TRAP_SPACING["x"] + TILE_WIDTH, (rows - 1) * TRAP_SPACING["y"] + TILE_DEPTH)


def table_layout(grid):
    """Where a table's parts sit, relative to its origin: the player's board
    toward -z, the challenger's board beyond it with a gap, the top around
    both, the two seats just off the top's ends."""
    width, depth = board_extent(grid)
    challenger_z = PLAYER_BOARD_Z + depth + BOARD_GAP
    near = PLAYER_BOARD_Z - depth / 2 - TOP_MARGIN
    far = challenger_z + depth / 2 + TOP_MARGIN
    return {
        "challenger_z": challenger_z,
        "top_width": width + 2 * TOP_MARGIN,
        "top_near": near,
        "top_far": far,
        "seat1_z": far + SEAT_CLEARANCE,
        "seat2_z": near - SEAT_CLEARANCE,
    }


def table_footprint(grid):
    """Width and (near, far) depth of the floor a table and its chairs take."""
    layout = table_layout(grid)
    return layout["top_width"], (layout["seat2_z"] - CHAIR_BACK, layout["seat1_z"] + CHAIR_BACK)


def table(position_x, position_z, grid):
    columns, rows = grid
    board = {"columns": columns, "rows": rows, "spacing": TRAP_SPACING}
    layout = table_layout(grid)
    top_depth = layout["top_far"] - layout["top_near"]
    return {
        "position": v3(position_x, 0, position_z),
        "top": {"position": v3(0, TOP_Y, (layout["top_near"] + layout["top_far"]) / 2),
                "scale": v3(layout["top_width"], TOP_THICKNESS, top_depth)},
        "playerBoard": dict(board, position=v3(0, 0.1, PLAYER_BOARD_Z)),
        "challengerBoard": dict(board, position=v3(0, 0.1, layout["challenger_z"]), rotation=v3(0, 180, 0)),
        # challenger1 sits behind its own board facing the player's side;
        # challenger2 sits on the player's side (at the player's table, the
        # player's seat, left empty).
        "challengerPos1": {"position": v3(0, 0, layout["seat1_z"]), "rotation": v3(0, 180, 0)},
        "challengerPos2": {"position": v3(0, 0, layout["seat2_z"]), "rotation": v3(0, 0, 0)},
    }


def round_tables(count, grid):
    tables = []
    others = count - 1
    width, (near, far) = table_footprint(grid)
    step_x = width + TABLE_AISLE_X
    step_z = far - near + TABLE_AISLE_Z
    for i in range(others):
        row, column = divmod(i, TABLES_PER_ROW)
        in_row = min(TABLES_PER_ROW, others - row * TABLES_PER_ROW)
        x = (column - (in_row - 1) / 2) * step_x
        tables.append(table(x, (row + 1) * step_z, grid))
    # The player's table, last, in the middle of the hall's front.
    tables.append(table(0, 0, grid))
    return tables


def tournament_map(index):
    figurants = []
    for i in range(FIGURANTS):
        side = -1 if i % 2 == 0 else 1
        depth = i // 2
        figurants.append({
            "position": v3(side * (STAND_INNER + 0.5 + (depth % 3) * 1.5), 1, depth * 4.0 - 6),
            "scale": v3(0.8, 1.0 + ((i * 7 + index) % 5) * 0.06, 0.8),
            "color": FIGURANT_COLORS[(i + index) % len(FIGURANT_COLORS)],
            "shape": FIGURANT_SHAPES[(i + index) % len(FIGURANT_SHAPES)],
        })
    return {
        "rounds": [{"tables": round_tables(n, ROUND_GRID[r])} for r, n in enumerate(ROUND_TABLES)],
        "figurants": figurants,
        # Behind the player's seat: seen from the hall, out of the match's own view.
        "reward": {"position": v3(0, 0, -12.5)},
    }


def face_feature(feature, skin, hair_color, accent):
    """The one feature that tells an appearance from the others at a glance."""
    def part(name, shape, color, position, scale):
        return {"name": name, "parent": "Head", "shape": shape, "color": color,
                "position": v3(*position), "scale": v3(*scale)}
    if feature == "moustache":
        return [part("Moustache", "box", hair_color, (0, -0.12, 0.5), (0.38, 0.08, 0.06))]
    if feature == "beard":
        return [part("Beard", "sphere", hair_color, (0, -0.3, 0.28), (0.75, 0.5, 0.5))]
    if feature == "glasses":
        return [part("Glasses", "box", SHADES, (0, 0.05, 0.52), (0.66, 0.16, 0.04))]
    if feature == "bow":
        return [part("BowLeft", "sphere", accent, (-0.16, 0.52, 0.05), (0.26, 0.18, 0.14)),
                part("BowRight", "sphere", accent, (0.16, 0.52, 0.05), (0.26, 0.18, 0.14))]
    if feature == "ears":
        return [part("EarLeft", "sphere", skin, (-0.5, 0.02, 0), (0.16, 0.3, 0.12)),
                part("EarRight", "sphere", skin, (0.5, 0.02, 0), (0.16, 0.3, 0.12))]
    if feature == "pigtails":
        return [part("PigtailLeft", "sphere", hair_color, (-0.52, 0.05, -0.1), (0.28, 0.28, 0.28)),
                part("PigtailRight", "sphere", hair_color, (0.52, 0.05, -0.1), (0.28, 0.28, 0.28))]
    raise ValueError("unknown face feature " + feature)


def challenger(index):
    is_man, body, head, body_color, hair_color, hat, width, feature, accent = APPEARANCES[index]
    skin = SKIN[index % len(SKIN)]
    # The arms follow the body's width, so a stout body does not swallow them.
    arm_x = 0.6 / width
    figure = [
        {"name": "Body", "shape": body, "color": body_color,
         "position": v3(0, 1.1, 0), "scale": v3(1.1 * width, 1.1 if body != "capsule" else 0.6, 0.8 * width)},
        {"name": "Head", "shape": head, "color": skin,
         "position": v3(0, 2.35, 0), "scale": v3(0.9, 0.9, 0.9)},
        {"name": "Hair", "parent": "Head", "shape": "sphere", "color": hair_color,
         "position": v3(0, 0.22, -0.08), "scale": v3(1.05, 0.7, 1.05)},
        {"name": "EyeLeft", "parent": "Head", "shape": "sphere", "color": "#ffffff",
         "position": v3(-0.2, 0.05, 0.45), "scale": v3(0.18, 0.18, 0.1)},
        {"name": "EyeRight", "parent": "Head", "shape": "sphere", "color": "#ffffff",
         "position": v3(0.2, 0.05, 0.45), "scale": v3(0.18, 0.18, 0.1)},
        {"name": "PupilLeft", "parent": "Head", "shape": "sphere", "color": PUPIL,
         "position": v3(-0.2, 0.05, 0.5), "scale": v3(0.08, 0.08, 0.05)},
        {"name": "PupilRight", "parent": "Head", "shape": "sphere", "color": PUPIL,
         "position": v3(0.2, 0.05, 0.5), "scale": v3(0.08, 0.08, 0.05)},
        {"name": "Nose", "parent": "Head", "shape": "sphere", "color": skin,
         "position": v3(0, -0.1, 0.5), "scale": v3(0.14, 0.14, 0.14)},
        {"name": "Mouth", "parent": "Head", "shape": "box", "color": MOUTH,
         "position": v3(0, -0.25, 0.43), "scale": v3(0.26, 0.05, 0.06)},
        {"name": "ArmLeft", "parent": "Body", "shape": "capsule", "color": body_color,
         "position": v3(-arm_x, 0.05, 0), "scale": v3(0.22 / width, 0.45, 0.22 / width)},
        {"name": "ArmRight", "parent": "Body", "shape": "capsule", "color": body_color,
         "position": v3(arm_x, 0.05, 0), "scale": v3(0.22 / width, 0.45, 0.22 / width)},
    ]
    figure += face_feature(feature, skin, hair_color, accent)
    if hat:
        figure.append({"name": "Hat", "parent": "Head", "shape": hat, "color": accent,
                       "position": v3(0, 0.55, 0), "scale": v3(0.7, 0.35, 0.7)})
    return {
        "isMan": is_man,
        "figure": figure,
        "animator": ANIMATIONS + "/Challenger",
        "characterPos": {"position": v3(0.9, 1.6, 0.5), "rotation": v3(0, 180, 0), "scale": v3(0.6, 0.6, 0.6)},
        "canvas": {"position": v3(0, 3.6, 0), "scale": v3(0.006, 0.006, 0.006)},
    }


def keys(*pairs):
    return [{"t": t, "v": list(v)} for t, v in pairs]


def clip(name, length, tracks, loop=False):
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def challenger_clips():
    head = "Figure/Head"
    body = "Figure/Body"
    return {
        "Idle": clip("Idle", 2.0, [
            {"path": head, "property": "rotation", "keys": keys((0, (0, 0, 0)), (1, (0, 0, 4)), (2, (0, 0, 0)))},
        ], loop=True),
        "Yes": clip("Yes", 1.2, [
            {"path": head, "property": "rotation",
             "keys": keys((0, (0, 0, 0)), (0.3, (18, 0, 0)), (0.6, (-6, 0, 0)), (0.9, (18, 0, 0)), (1.2, (0, 0, 0)))},
        ]),
        # As long as "Yes": the match waits the length of "Yes" for both answers.
        "No": clip("No", 1.2, [
            {"path": head, "property": "rotation",
             "keys": keys((0, (0, 0, 0)), (0.3, (0, 25, 0)), (0.6, (0, -25, 0)), (0.9, (0, 25, 0)), (1.2, (0, 0, 0)))},
        ]),
        "GetAnswer": clip("GetAnswer", 0.8, [
            {"path": head, "property": "rotation", "keys": keys((0, (0, 0, 0)), (0.4, (0, 0, 12)), (0.8, (0, 0, 0)))},
        ]),
        "BeforeAnswer": clip("BeforeAnswer", 1.0, [
            {"path": head, "property": "rotation", "keys": keys((0, (0, 0, 0)), (0.5, (-10, 10, 0)), (1.0, (0, 0, 0)))},
            {"path": "Figure/Body/ArmRight", "property": "rotation",
             "keys": keys((0, (0, 0, 0)), (0.5, (-70, 0, 0)), (1.0, (0, 0, 0)))},
        ]),
        # The challenger reacts to its opponent winning: it slumps.
        "Win": clip("Win", 1.5, [
            {"path": body, "property": "scale", "keys": keys((0, (1, 1, 1)), (0.6, (1, 0.85, 1)), (1.5, (1, 1, 1)))},
            {"path": head, "property": "rotation", "keys": keys((0, (0, 0, 0)), (0.6, (25, 0, 0)), (1.5, (0, 0, 0)))},
        ]),
        # Its opponent lost: the challenger jumps for joy.
        "Lose": clip("Lose", 1.5, [
            {"path": "Figure", "property": "position",
             "keys": keys((0, (0, 0, 0)), (0.35, (0, 0.6, 0)), (0.7, (0, 0, 0)), (1.05, (0, 0.6, 0)), (1.5, (0, 0, 0)))},
        ]),
    }


def controller():
    states = [{"name": "Idle", "clip": ANIMATIONS + "/Idle"}]
    transitions = []
    for name in ["Yes", "No", "GetAnswer", "BeforeAnswer", "Win", "Lose"]:
        states.append({"name": name, "clip": ANIMATIONS + "/" + name})
        transitions.append({"trigger": name, "to": name})
    return {
        "name": "Challenger",
        "defaultState": "Idle",
        "states": states,
        "triggers": ["Yes", "No", "GetAnswer", "BeforeAnswer", "Win", "Lose"],
        "transitions": transitions,
    }


def idles():
    # Characters on the traps breathe and sway, each idle at its own pace.
    return [
        clip("Idle0", 2.0, [{"path": "", "property": "scale",
                             "keys": keys((0, (1, 1, 1)), (1.0, (1, 1.03, 1)), (2.0, (1, 1, 1)))}], loop=True),
        clip("Idle1", 2.4, [{"path": "", "property": "rotation",
                             "keys": keys((0, (0, 0, 0)), (0.6, (0, 0, 3)), (1.8, (0, 0, -3)), (2.4, (0, 0, 0)))}],
             loop=True),
        clip("Idle2", 1.6, [{"path": "", "property": "position",
                             "keys": keys((0, (0, 0, 0)), (0.8, (0, 0.04, 0)), (1.6, (0, 0, 0)))}], loop=True),
    ]


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, indent=1, sort_keys=False)
        out.write("\n")


def main(argv):
    root = argv[1] if len(argv) > 1 else "content"
    for m in range(MAPS):
        write_json(os.path.join(root, "MapsTournament", "Map%d.json" % m), tournament_map(m))
    for c in range(len(APPEARANCES)):
        write_json(os.path.join(root, "Challengers", "Challenger%d.json" % c), challenger(c))
    for name, data in challenger_clips().items():
        write_json(os.path.join(root, ANIMATIONS, name + ".json"), data)
    write_json(os.path.join(root, ANIMATIONS, "Challenger.json"), controller())
    for i, data in enumerate(idles()):
        write_json(os.path.join(root, "AnimationsPlayer", "Idles", "Idle%d.json" % i), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
