#!/usr/bin/python3
"""Checks the game's translation tables against the list of text keys.

The game looks every text it shows up by its English wording, in the table of
the player's language (content/I18n/<CODE>.json) and then in that language's
base table (content/I18nBase/<CODE>.json).  A key missing from both shows the
English text in the middle of a French screen, and a broken placeholder shows
"{0}" instead of a character's name, so both are errors here.

Usage: check.py [--content DIR] [--keys FILE]

Prints one line per problem, each starting with the file it is about, and
exits with 1 when there is any; prints a one-line summary and exits with 0
when every table is sound.
"""

import argparse
import json
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
DEFAULT_CONTENT = HERE.parent.parent / "content"
DEFAULT_KEYS = HERE / "keys.txt"

MAIN_FOLDER = "I18n"
BASE_FOLDER = "I18nBase"
LANGUAGE_CODE = re.compile(r"^[A-Z]{2}$")
PLACEHOLDER = re.compile(r"\{(\d+)(?::[^{}]*)?\}")


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, message):
        self.lines.append(f"{where}: {message}")

    def __bool__(self):
        return bool(self.lines)


def read_keys(path, problems):
    """The ordered key list; '#' lines open a screen's group, blank lines are ignored."""
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        problems.add(path, "key list not found")
        return []
    except (OSError, UnicodeDecodeError) as error:
        problems.add(path, f"cannot read the key list: {error}")
        return []

    keys = []
    seen = {}
    group, previous = "(before the first group)", None
    for number, line in enumerate(text.splitlines(), start=1):
        if not line.strip():
            continue
        if line.startswith("#"):
            group, previous = line[1:].strip(), None
            continue
        where = f"{path}:{number}"
        if line != line.strip():
            problems.add(where, f"key {line!r} has leading or trailing spaces")
        if line in seen:
            problems.add(where, f"duplicate key {line!r} (first on line {seen[line]})")
            continue
        if previous is not None and line < previous:
            problems.add(where, f"key {line!r} is out of order in group {group!r} (after {previous!r})")
        seen[line] = number
        previous = line
        keys.append(line)
    return keys


def reject_duplicates(pairs):
    table, duplicates = {}, []
    for key, value in pairs:
        if key in table:
            duplicates.append(key)
        table[key] = value
    if duplicates:
        # json.loads turns this into a parse failure naming the key.
        raise ValueError("duplicate key " + ", ".join(repr(k) for k in duplicates))
    return table


def read_table(path, problems):
    """The table as a dict of texts, or None when the file cannot be used at all."""
    try:
        text = path.read_bytes().decode("utf-8")
    except OSError as error:
        problems.add(path, f"cannot read: {error}")
        return None
    except UnicodeDecodeError as error:
        problems.add(path, f"not UTF-8 text: {error}")
        return None
    try:
        table = json.loads(text, object_pairs_hook=reject_duplicates)
    except ValueError as error:
        problems.add(path, f"not valid JSON: {error}")
        return None
    if not isinstance(table, dict):
        problems.add(path, f"must be one JSON object from key to text, found {type(table).__name__}")
        return None

    # A key whose text is unusable maps to None: it is reported once, here, and
    # not a second time as missing.
    strings = {}
    for key, value in table.items():
        strings[key] = None
        if not key.strip():
            problems.add(path, "empty key")
        elif not isinstance(value, str):
            problems.add(path, f"key {key!r}: text must be a string, found {json.dumps(value)}")
        elif not value.strip():
            problems.add(path, f"key {key!r}: empty text")
        else:
            strings[key] = value
    return strings


def placeholders(text):
    return sorted("{" + index + "}" for index in PLACEHOLDER.findall(text))


def language_files(folder, problems):
    """Language code to file, for every .json file of a translation folder."""
    files = {}
    if not folder.is_dir():
        return files
    for path in sorted(folder.glob("*.json")):
        if not LANGUAGE_CODE.match(path.stem):
            problems.add(path, "file name must be a two-letter upper-case language code, e.g. FR.json")
            continue
        files[path.stem] = path
    return files


def check_language(code, main_path, base_path, keys, problems):
    main = read_table(main_path, problems) if main_path else {}
    base = read_table(base_path, problems) if base_path else {}
    if main is None or base is None:
        return

    known = set(keys)
    for path, table in ((main_path, main), (base_path, base)):
        for key, text in table.items():
            if key not in known:
                problems.add(path, f"unknown key {key!r} (not in the key list)")
            if text is None:
                continue
            expected, found = placeholders(key), placeholders(text)
            if expected != found:
                problems.add(path, f"key {key!r}: placeholders {' '.join(found) or 'none'} in the text "
                                   f"do not match {' '.join(expected) or 'none'} in the key")

    for key in keys:
        if key not in main and key not in base:
            also = f" nor in {base_path}" if base_path else ""
            problems.add(main_path, f"missing key {key!r} (not in this table{also})")


def check(content, keys_path):
    problems = Problems()
    keys = read_keys(keys_path, problems)

    main_folder, base_folder = content / MAIN_FOLDER, content / BASE_FOLDER
    mains = language_files(main_folder, problems)
    bases = language_files(base_folder, problems)
    if not mains:
        problems.add(main_folder, "no language table (<CODE>.json) found")
    for code, path in bases.items():
        if code not in mains:
            problems.add(path, f"base table without a main table {main_folder / (code + '.json')}: it is never loaded")

    for code, path in mains.items():
        check_language(code, path, bases.get(code), keys, problems)
    return problems, len(mains), len(keys)


def main(argv):
    parser = argparse.ArgumentParser(description="Check the translation tables against the key list.")
    parser.add_argument("--content", type=Path, default=DEFAULT_CONTENT,
                        help="content folder holding I18n/ and I18nBase/")
    parser.add_argument("--keys", type=Path, default=DEFAULT_KEYS, help="the key list")
    args = parser.parse_args(argv)

    problems, languages, keys = check(args.content, args.keys)
    if problems:
        for line in problems.lines:
            print(line)
        return 1
    print(f"translations OK: {languages} languages, {keys} keys")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
