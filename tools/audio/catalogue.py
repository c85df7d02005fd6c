"""Every sound the game asks for, the family it belongs to and the loudness it aims at.

The game looks effects up by file name under Sounds/Effects and musics under
Sounds/Musics, so these names are the names game code plays.
"""

# Gated RMS targets (dBFS) per family. Stingers lead, interface sounds sit just
# under them so a button press never drowns a reveal, and the challenger's voice
# stays below both so it reads as a reaction, not a fanfare.
FAMILY_RMS_DB = {
    "stinger": -15.0,
    "interface": -16.0,
    "voice": -19.0,
}

# A family is matched when its loudest and quietest member are this close.
FAMILY_SPREAD_DB = 3.0

EFFECT_FAMILY = {
    "button": "interface",
    "coin": "interface",
    "uikey-keyTake": "interface",
    "uikey-giftOpen": "interface",
    "uibonuses-bonus": "interface",
    "trap-down": "stinger",
    "win": "stinger",
    "lose": "stinger",
    "trap-unlockNormal": "stinger",
    "trap-unlockSpecial": "stinger",
}

# The challenger's reactions: (sound name, words) for the man's and the woman's voice.
VOICE_LINES = {
    "Glad": "Woo-hoo!",
    "Thought": "Hmmm...",
    "Confirm1": "Yes!",
    "Confirm2": "That's right!",
    "Confirm3": "Correct!",
    "Confirm4": "Yep!",
    "Disagree1": "No!",
    "Disagree2": "Nope!",
    "Disagree3": "Not at all!",
    "Disagree4": "Wrong!",
    "Disagree5": "Uh-uh!",
}

VOICE_GENDERS = ("Man", "Woman")


def voice_name(line, gender):
    """'Confirm3' + 'Man' -> 'ConfirmMan3': the number closes the name."""
    stem = line.rstrip("0123456789")
    return stem + gender + line[len(stem):]


def voice_names():
    return [voice_name(line, gender) for line in VOICE_LINES for gender in VOICE_GENDERS]


def family_of(name):
    if name in EFFECT_FAMILY:
        return EFFECT_FAMILY[name]
    if name in voice_names():
        return "voice"
    return None


MUSICS = ("menu", "game")
MUSIC_MIN_SECONDS = 16.0
MUSIC_MAX_SECONDS = 40.0
