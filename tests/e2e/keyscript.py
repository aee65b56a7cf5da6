"""Key scripts, as gizzard-render and docs/pictures.list write them: one key
per character; \\r Enter, \\b Backspace, \\e Escape, \\t Tab, \\\\ a backslash,
\\xHH any code; {up} {down} {left} {right} {home} {end} {pgup} {pgdn} {ins}
{del} {f1}..{f12} the special keys. A key is what the console's poll gives:
one character, or code 0 and the scan code. The window tests and the window
benchmark press keys with xdotool; the page test turns them into keydowns."""

import re

ESCAPES = {"r": "\r", "b": "\b", "e": "\x1b", "t": "\t", "\\": "\\"}
SCAN_CODES = {"up": 72, "down": 80, "left": 75, "right": 77, "home": 71, "end": 79, "pgup": 73, "pgdn": 81,
              "ins": 82, "del": 83, **{"f%d" % n: 58 + n for n in range(1, 11)}, "f11": 133, "f12": 134}
NAMES = {code: name for name, code in SCAN_CODES.items()}


def parse(script):
    """The keys of a script; ValueError at what cannot be read."""
    keys, i = [], 0
    while i < len(script):
        c = script[i]
        if c == "{":
            end = script.find("}", i)
            name = script[i + 1:end] if end > 0 else None
            if name not in SCAN_CODES:
                raise ValueError("unknown key in script: %r" % script[i:])
            keys.append("\0" + chr(SCAN_CODES[name]))
            i = end + 1
        elif c == "\\" and i + 1 < len(script):
            e = script[i + 1]
            if e in ESCAPES:
                keys.append(ESCAPES[e])
                i += 2
            elif e == "x" and re.fullmatch("[0-9A-Fa-f]{2}", script[i + 2:i + 4]) and script[i + 2:i + 4] != "00":
                keys.append(chr(int(script[i + 2:i + 4], 16)))
                i += 4
            else:
                raise ValueError("bad escape in script: %r" % script[i:])
        else:
            keys.append(c)
            i += 1
    return keys


def special(key):
    """The name of a special key ("up", "f1"), or None for a character."""
    return NAMES.get(ord(key[1])) if len(key) == 2 and key[0] == "\0" else None


# X key names of the keys a script can hold.
X_SPECIAL = {"up": "Up", "down": "Down", "left": "Left", "right": "Right", "home": "Home", "end": "End",
             "pgup": "Prior", "pgdn": "Next", "ins": "Insert", "del": "Delete",
             **{"f%d" % n: "F%d" % n for n in range(1, 13)}}
X_CHARS = {" ": "space", "\r": "Return", "\b": "BackSpace", "\x1b": "Escape", "\t": "Tab", "\\": "backslash",
           ".": "period", ",": "comma", "'": "apostrophe", "-": "minus", "=": "equal", "/": "slash",
           ";": "semicolon", "!": "exclam", "?": "question", '"': "quotedbl"}


def x_name(key):
    """The keysym xdotool presses for a key: letters, digits, the keys above."""
    name = special(key)
    if name:
        return X_SPECIAL[name]
    if key in X_CHARS:
        return X_CHARS[key]
    if len(key) == 1 and key.isascii() and key.isalnum():
        return key
    raise ValueError("no X key for %r" % key)
