#!/usr/bin/python3
"""Regenerates every game sound.

usage: make_all.py [SOUNDS_DIR]    (default: content/Sounds of this repository)
       make_all.py --versions      (the tool versions the output depends on)

Effects and voices go to SOUNDS_DIR/Effects, musics to SOUNDS_DIR/Musics. The
three generators run side by side; the same tool versions give the same bytes.
"""

import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
DEFAULT_OUT = HERE.parents[1] / "content" / "Sounds"


def first_line(argv):
    try:
        result = subprocess.run(argv, capture_output=True, text=True, check=False)
    except OSError:
        return "missing"
    text = (result.stdout or result.stderr).strip().splitlines()
    return text[0].strip() if text and result.returncode == 0 else "missing"


def versions():
    """One 'tool: version' line per tool whose version shapes the bytes we write."""
    try:
        import numpy
        numpy_version = numpy.__version__
    except ImportError:
        numpy_version = "missing"
    espeak = first_line(["espeak-ng", "--version"])
    return {
        "numpy": numpy_version,
        "espeak-ng": espeak.split("Data at")[0].replace("eSpeak NG text-to-speech:", "").strip(),
        "sox": first_line(["sox", "--version"]).split("SoX")[-1].strip(),
        "oggenc": first_line(["oggenc", "--version"]).replace("oggenc from", "").strip(),
    }


def main(argv):
    if len(argv) == 2 and argv[1] == "--versions":
        for tool, version in versions().items():
            print(f"{tool}: {version}")
        return 0
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(argv[1]) if len(argv) == 2 else DEFAULT_OUT
    jobs = {
        "effects": [sys.executable, "-B", str(HERE / "effects.py"), str(out / "Effects")],
        "voices": [sys.executable, "-B", str(HERE / "voices.py"), str(out / "Effects")],
        "music": [sys.executable, "-B", str(HERE / "music.py"), str(out / "Musics")],
    }
    running = {name: subprocess.Popen(argv) for name, argv in jobs.items()}
    failed = [name for name, process in running.items() if process.wait() != 0]
    if failed:
        print(f"make_all.py: failed: {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
