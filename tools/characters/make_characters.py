#!/usr/bin/python3
"""Writes the cast of the game: content/Characters/characterN.json.

The cast is a hand-made table, so the output never changes between runs. Before
writing, the table is checked: every value must belong to its enumeration, the
looks must be drawable (a laugh needs a smile, a bun or twintails need hair, ...)
and no two characters may give the same 32 answers, because a pair of twins
could never be told apart on a board. Any problem stops the script with a
message naming the characters involved.

Usage: make_characters.py [OUTPUT_DIR]   (default: content/Characters)
       make_characters.py --check DIR     checks the characterN.json files of DIR
                                          against the same rules, writes nothing
"""

import json
import os
import sys

ENUMS = {
    "skinColor": ["None", "IsWhite", "IsBlack"],
    "hairColor": ["None", "BlondHair", "BlackHair", "WhiteHair", "Ginger"],
    "eyes": ["None", "EyesOpen", "EyesClosed", "Wink"],
    "eyesColor": ["None", "BrownEyes", "GreenEyes", "BlueEyes"],
    "mouth": ["None", "Smiling", "Sad"],
    "emotion": ["None", "Laughting", "Angry", "Surprised"],
    "gender": ["None", "Man", "Woman"],
    "hair": ["None", "Hairbun", "Bald", "Twintails"],
    "nose": ["None", "BigNose", "LongNose", "SmallNose"],
    "ears": ["None", "SmallEars", "BigEars"],
}
# The order of the blocks in a character's list of questions.
ENUM_ORDER = ["skinColor", "hairColor", "eyes", "mouth", "gender", "hair", "nose",
              "ears", "emotion", "eyesColor"]
FEATURES = ["hat", "glasses", "beard", "mustache", "headdress"]
FIELDS = ["skinColor", "hairColor", "eyes", "eyesColor", "mouth", "emotion", "gender",
          "hair", "nose", "ears"]

# name, skin, hair colour, eyes, eyes colour, mouth, emotion, gender, hair, nose, ears,
# features as five digits: hat glasses beard mustache headdress.
DEFAULT_NORMALS = [
    ('Anna', 'IsWhite', 'BlondHair', 'EyesOpen', 'BlueEyes', 'Smiling', 'Laughting', 'Woman', 'Twintails', 'SmallNose', 'SmallEars', '01000'),
    ('Bruno', 'IsWhite', 'None', 'EyesClosed', 'None', 'Smiling', 'Laughting', 'Man', 'Bald', 'SmallNose', 'BigEars', '00000'),
    ('Chloe', 'IsWhite', 'BlondHair', 'EyesOpen', 'GreenEyes', 'Sad', 'None', 'Woman', 'Twintails', 'SmallNose', 'BigEars', '00000'),
    ('Diego', 'IsBlack', 'Ginger', 'Wink', 'BrownEyes', 'Smiling', 'Surprised', 'Man', 'None', 'LongNose', 'SmallEars', '00111'),
    ('Emma', 'IsWhite', 'WhiteHair', 'EyesOpen', 'BrownEyes', 'Sad', 'None', 'Woman', 'Hairbun', 'LongNose', 'SmallEars', '01000'),
    ('Farid', 'IsWhite', 'Ginger', 'Wink', 'BrownEyes', 'Smiling', 'Laughting', 'Man', 'Bald', 'SmallNose', 'BigEars', '00110'),
    ('Greta', 'IsWhite', 'BlondHair', 'Wink', 'BrownEyes', 'Sad', 'Surprised', 'Woman', 'None', 'LongNose', 'SmallEars', '10000'),
    ('Hugo', 'IsBlack', 'None', 'EyesOpen', 'GreenEyes', 'Sad', 'Surprised', 'Man', 'Bald', 'SmallNose', 'SmallEars', '01000'),
    ('Ines', 'IsWhite', 'BlondHair', 'EyesClosed', 'None', 'Sad', 'Angry', 'Woman', 'Hairbun', 'SmallNose', 'SmallEars', '00001'),
    ('Jonas', 'IsBlack', 'BlondHair', 'EyesClosed', 'None', 'Sad', 'Angry', 'Man', 'None', 'BigNose', 'SmallEars', '11000'),
    ('Keiko', 'IsWhite', 'WhiteHair', 'EyesClosed', 'None', 'Smiling', 'Laughting', 'Woman', 'None', 'LongNose', 'BigEars', '11000'),
    ('Leon', 'IsBlack', 'WhiteHair', 'EyesOpen', 'GreenEyes', 'Smiling', 'Angry', 'Man', 'None', 'SmallNose', 'BigEars', '00110'),
    ('Mila', 'IsWhite', 'WhiteHair', 'EyesOpen', 'BlueEyes', 'Smiling', 'Laughting', 'Woman', 'Hairbun', 'BigNose', 'SmallEars', '01001'),
    ('Nils', 'IsWhite', 'WhiteHair', 'EyesOpen', 'BlueEyes', 'Sad', 'Surprised', 'Man', 'Bald', 'BigNose', 'SmallEars', '00010'),
    ('Olga', 'IsWhite', 'Ginger', 'EyesOpen', 'BrownEyes', 'Smiling', 'Angry', 'Woman', 'Twintails', 'LongNose', 'BigEars', '11000'),
    ('Pablo', 'IsBlack', 'Ginger', 'EyesOpen', 'BrownEyes', 'Smiling', 'Laughting', 'Man', 'Bald', 'SmallNose', 'SmallEars', '00010'),
    ('Rosa', 'IsBlack', 'Ginger', 'EyesOpen', 'BlueEyes', 'Sad', 'None', 'Woman', 'Twintails', 'BigNose', 'BigEars', '11000'),
    ('Quinn', 'IsWhite', 'Ginger', 'Wink', 'BlueEyes', 'Sad', 'Surprised', 'Man', 'None', 'BigNose', 'BigEars', '10100'),
    ('Tara', 'IsBlack', 'BlackHair', 'EyesClosed', 'None', 'Smiling', 'None', 'Woman', 'Hairbun', 'SmallNose', 'BigEars', '00000'),
    ('Sami', 'IsBlack', 'WhiteHair', 'EyesOpen', 'BlueEyes', 'Sad', 'Surprised', 'Man', 'Hairbun', 'LongNose', 'BigEars', '00100'),
    ('Vera', 'IsBlack', 'BlackHair', 'EyesClosed', 'None', 'Smiling', 'None', 'Woman', 'Twintails', 'SmallNose', 'BigEars', '11000'),
    ('Umar', 'IsWhite', 'Ginger', 'EyesOpen', 'BlueEyes', 'Sad', 'Surprised', 'Man', 'Hairbun', 'BigNose', 'SmallEars', '00010'),
    ('Xenia', 'IsBlack', 'BlackHair', 'EyesClosed', 'None', 'Smiling', 'Laughting', 'Woman', 'Twintails', 'BigNose', 'BigEars', '10000'),
    ('Walt', 'IsWhite', 'WhiteHair', 'EyesOpen', 'BrownEyes', 'Smiling', 'Laughting', 'Man', 'Bald', 'BigNose', 'SmallEars', '01010'),
    ('Zoe', 'IsWhite', 'BlackHair', 'EyesClosed', 'None', 'Sad', 'None', 'Woman', 'Hairbun', 'LongNose', 'SmallEars', '00000'),
    ('Yusuf', 'IsWhite', 'BlondHair', 'EyesOpen', 'GreenEyes', 'Smiling', 'Surprised', 'Man', 'Bald', 'LongNose', 'SmallEars', '00101'),
    ('Bea', 'IsBlack', 'BlackHair', 'EyesClosed', 'None', 'Smiling', 'Laughting', 'Woman', 'Twintails', 'LongNose', 'BigEars', '11000'),
    ('Amir', 'IsWhite', 'BlackHair', 'Wink', 'BlueEyes', 'Sad', 'Angry', 'Man', 'None', 'LongNose', 'SmallEars', '10100'),
]

LOCKED_NORMALS = [
    ('Carlo', 'IsWhite', 'None', 'EyesOpen', 'BlueEyes', 'Sad', 'Angry', 'Man', 'Bald', 'LongNose', 'SmallEars', '00000'),
    ('Dora', 'IsWhite', 'BlackHair', 'EyesOpen', 'GreenEyes', 'Smiling', 'None', 'Woman', 'Twintails', 'BigNose', 'BigEars', '00001'),
    ('Emil', 'IsBlack', 'WhiteHair', 'EyesOpen', 'BrownEyes', 'Smiling', 'None', 'Man', 'Bald', 'SmallNose', 'SmallEars', '00111'),
    ('Fiona', 'IsWhite', 'BlondHair', 'EyesOpen', 'BlueEyes', 'Sad', 'Surprised', 'Woman', 'Hairbun', 'BigNose', 'SmallEars', '01000'),
    ('Gus', 'IsWhite', 'BlackHair', 'Wink', 'BlueEyes', 'Sad', 'Surprised', 'Man', 'None', 'SmallNose', 'BigEars', '00100'),
    ('Hana', 'IsBlack', 'BlondHair', 'EyesOpen', 'GreenEyes', 'Sad', 'None', 'Woman', 'Hairbun', 'BigNose', 'SmallEars', '00000'),
    ('Igor', 'IsWhite', 'WhiteHair', 'EyesOpen', 'GreenEyes', 'Smiling', 'Laughting', 'Man', 'None', 'BigNose', 'BigEars', '00001'),
    ('Jade', 'IsWhite', 'Ginger', 'EyesOpen', 'BrownEyes', 'Smiling', 'None', 'Woman', 'Twintails', 'LongNose', 'BigEars', '11000'),
    ('Kofi', 'IsBlack', 'BlackHair', 'Wink', 'GreenEyes', 'Smiling', 'Angry', 'Man', 'None', 'BigNose', 'BigEars', '00011'),
    ('Lina', 'IsWhite', 'BlondHair', 'EyesOpen', 'GreenEyes', 'Smiling', 'Angry', 'Woman', 'Twintails', 'SmallNose', 'BigEars', '00001'),
    ('Marco', 'IsBlack', 'Ginger', 'Wink', 'BlueEyes', 'Sad', 'Angry', 'Man', 'None', 'LongNose', 'SmallEars', '01111'),
    ('Nora', 'IsBlack', 'BlondHair', 'Wink', 'GreenEyes', 'Smiling', 'Angry', 'Woman', 'None', 'SmallNose', 'BigEars', '10000'),
]

# Won as the special gift of the gift screen; a costume on the clothes only.
SPECIALS = [
    ("Otto", "IsWhite", "Ginger", "EyesOpen", "GreenEyes", "Smiling", "Laughting", "Man", "None", "BigNose", "BigEars", "10110"),
    ("Priya", "IsBlack", "BlackHair", "Wink", "BrownEyes", "Smiling", "None", "Woman", "Hairbun", "SmallNose", "SmallEars", "00001"),
    ("Rufus", "IsBlack", "WhiteHair", "EyesClosed", "None", "Sad", "Angry", "Man", "Bald", "LongNose", "BigEars", "01100"),
    ("Suki", "IsWhite", "BlackHair", "EyesOpen", "BlueEyes", "Sad", "Surprised", "Woman", "Twintails", "LongNose", "SmallEars", "10000"),
    ("Theo", "IsWhite", "BlondHair", "Wink", "BlueEyes", "Smiling", "Angry", "Man", "None", "SmallNose", "SmallEars", "01010"),
    ("Uma", "IsBlack", "Ginger", "EyesOpen", "GreenEyes", "Sad", "None", "Woman", "None", "BigNose", "BigEars", "01001"),
]

# One a day over seven days, in day order: a baby and six animals. For an animal the
# skin is its fur (white fur, black fur, or None for any other coat).
DAILIES = [
    ("Baby", "IsWhite", "BlondHair", "EyesOpen", "BlueEyes", "Smiling", "Laughting", "None", "None", "SmallNose", "SmallEars", "00000"),
    ("Dalia", "IsWhite", "None", "EyesOpen", "BrownEyes", "Smiling", "None", "Woman", "None", "SmallNose", "BigEars", "00001"),
    ("Wolf", "None", "None", "Wink", "GreenEyes", "Smiling", "Angry", "Man", "None", "LongNose", "BigEars", "00000"),
    ("Grrr", "None", "None", "EyesOpen", "BrownEyes", "Sad", "Angry", "Man", "None", "BigNose", "SmallEars", "00010"),
    ("Meow", "IsBlack", "None", "EyesOpen", "GreenEyes", "Smiling", "Surprised", "Woman", "None", "SmallNose", "SmallEars", "01000"),
    ("Crow", "IsBlack", "None", "EyesClosed", "None", "Sad", "None", "None", "None", "LongNose", "None", "10000"),
    ("Bango", "None", "BlackHair", "EyesOpen", "BlueEyes", "Smiling", "Laughting", "Man", "None", "BigNose", "BigEars", "00000"),
]

# The reward of each tournament map, in map order.
TOURNAMENT = [
    ("Viktor", "IsWhite", "WhiteHair", "EyesOpen", "BlueEyes", "Sad", "Surprised", "Man", "Bald", "BigNose", "SmallEars", "01110"),
    ("Wanda", "IsBlack", "WhiteHair", "EyesOpen", "BrownEyes", "Smiling", "Laughting", "Woman", "Hairbun", "LongNose", "BigEars", "00001"),
    ("Xavi", "IsBlack", "Ginger", "Wink", "GreenEyes", "Sad", "Angry", "Man", "None", "SmallNose", "BigEars", "10100"),
    ("Yara", "IsWhite", "Ginger", "EyesClosed", "None", "Smiling", "None", "Woman", "Twintails", "BigNose", "SmallEars", "11000"),
    ("Zeno", "IsWhite", "BlackHair", "EyesOpen", "BrownEyes", "Smiling", "Surprised", "Man", "Hairbun", "LongNose", "SmallEars", "00011"),
    ("Ayo", "IsBlack", "BlondHair", "EyesOpen", "BlueEyes", "Smiling", "Angry", "Woman", "None", "SmallNose", "SmallEars", "01001"),
    ("Bianca", "IsWhite", "BlondHair", "Wink", "BrownEyes", "Sad", "None", "Woman", "Hairbun", "BigNose", "BigEars", "01000"),
]

DAILY_NAMES = ["Baby", "Dalia", "Wolf", "Grrr", "Meow", "Crow", "Bango"]


class CastError(Exception):
    pass


def record(row, kind):
    name, *values, features = row
    data = {"characterName": name,
            "isDefault": kind == "default", "isSpecial": kind == "special",
            "isDaily": kind == "daily", "isTournament": kind == "tournament"}
    data.update(zip(FIELDS, values))
    if len(features) != len(FEATURES) or set(features) - {"0", "1"}:
        raise CastError(f"{name}: features must be five 0/1 digits, got {features!r}")
    data.update((f, d == "1") for f, d in zip(FEATURES, features))
    return data


def cast():
    rows = ([(r, "default") for r in DEFAULT_NORMALS] + [(r, "locked") for r in LOCKED_NORMALS]
            + [(r, "special") for r in SPECIALS] + [(r, "daily") for r in DAILIES]
            + [(r, "tournament") for r in TOURNAMENT])
    characters = [record(r, k) for r, k in rows]
    for n, c in enumerate(characters):
        c["portrait"] = f"Characters/Portraits/character{n}"
    return characters


def answers(c):
    """The 32 yes/no answers of a character, in the order the game asks them."""
    out = [c[f] for f in FEATURES]
    for field in ENUM_ORDER:
        out += [c[field] == v for v in ENUMS[field][1:]]
    return tuple(out)


def drawing_problems(c):
    """Looks that a portrait could not show without contradicting another answer."""
    p = []
    if c["emotion"] == "Laughting" and c["mouth"] != "Smiling":
        p.append("a laugh needs a smiling mouth")
    if c["hair"] in ("Hairbun", "Twintails") and c["hairColor"] == "None":
        p.append("a bun or twintails need a hair colour")
    if c["eyes"] in ("EyesClosed", "None") and c["eyesColor"] != "None":
        p.append("eye colour cannot show on closed eyes")
    if c["eyes"] in ("EyesOpen", "Wink") and c["eyesColor"] == "None":
        p.append("open eyes need a colour")
    if c["hat"] and c["headdress"]:
        p.append("a hat and a headdress at once")
    if c["hat"] and c["hair"] in ("Bald", "Hairbun"):
        p.append("a hat would hide the bald head or the bun")
    if c["emotion"] == "Surprised" and c["eyes"] == "EyesClosed":
        p.append("surprise needs open eyes")
    if c["gender"] == "Woman" and (c["beard"] or c["mustache"]):
        p.append("beards and mustaches are drawn on men only")
    if (c["beard"] or c["mustache"]) and c["hairColor"] == "None" and not c["isDaily"]:
        p.append("a beard or mustache would show a hair colour the data does not give")
    if c["hair"] == "Bald" and c["ears"] == "None":
        p.append("a bald head cannot hide its ears")
    return p


def check(characters):
    errors = []
    for c in characters:
        for field, values in ENUMS.items():
            if c[field] not in values:
                errors.append(f"{c['characterName']}: {field} {c[field]!r} is not one of {values}")
        errors += [f"{c['characterName']}: {p}" for p in drawing_problems(c)]
    names = [c["characterName"] for c in characters]
    for n in sorted({n for n in names if names.count(n) > 1}):
        errors.append(f"{n}: the name is used twice")
    seen = {}
    for c in characters:
        twin = seen.setdefault(answers(c), c["characterName"])
        if twin != c["characterName"]:
            errors.append(f"{twin} & {c['characterName']} give the same 32 answers")
    dailies = [c["characterName"] for c in characters if c["isDaily"]]
    if dailies != DAILY_NAMES:
        errors.append(f"daily characters must be {DAILY_NAMES} in this order, got {dailies}")
    defaults = [c for c in characters if c["isDefault"]]
    if characters[:len(defaults)] != defaults:
        errors.append("default characters must come first")
    return errors


FIELD_TYPES = dict({"characterName": str, "isDefault": bool, "isSpecial": bool, "isDaily": bool,
                    "isTournament": bool, "portrait": str},
                   **{f: str for f in FIELDS}, **{f: bool for f in FEATURES})


def load_dir(directory):
    """Reads the numbered series characterN.json of `directory`, as the game does.

    Returns the records and the problems found, each naming its file."""
    characters, errors = [], []
    while True:
        path = os.path.join(directory, f"character{len(characters)}.json")
        if not os.path.exists(path):
            break
        try:
            with open(path, encoding="utf-8") as f:
                record = json.load(f)
        except (OSError, ValueError) as e:
            errors.append(f"{path}: cannot be read: {e}")
            break
        if not isinstance(record, dict):
            errors.append(f"{path}: not a JSON object")
            break
        bad = [k for k, t in FIELD_TYPES.items() if not isinstance(record.get(k), t)]
        if bad:
            errors.append(f"{path}: missing or mistyped: {', '.join(bad)}")
            break
        characters.append(record)
    if not characters and not errors:
        errors.append(f"{directory}: no character0.json")
    return characters, errors


def write(characters, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for n, c in enumerate(characters):
        with open(os.path.join(out_dir, f"character{n}.json"), "w", encoding="utf-8") as f:
            json.dump(c, f, indent=2, ensure_ascii=False)
            f.write("\n")


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(root, "content", "Characters")
    if len(argv) == 3 and argv[1] == "--check":
        characters, errors = load_dir(argv[2])
        if not errors:
            errors = check(characters)
        if errors:
            print(f"make_characters.py: {argv[2]} is not a valid cast:\n" + "\n".join(errors), file=sys.stderr)
            return 1
        return 0
    try:
        characters = cast()
    except CastError as e:
        print(f"make_characters.py: {e}", file=sys.stderr)
        return 1
    errors = check(characters)
    if errors:
        print("make_characters.py: the cast is not valid:\n" + "\n".join(errors), file=sys.stderr)
        return 1
    write(characters, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
