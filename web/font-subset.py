#!/usr/bin/env python3
"""The browser build's font: DejaVu Sans cut down to the characters the game can show.

Every text the game draws comes from a string in its sources (labels, messages, formats) or in
its content (names, descriptions), with numbers in ASCII: the subset keeps printable ASCII and
every other character found in those strings. Then it checks the subset against them: a text
with a character the font does not have fails the build, naming the file and the text.

Usage: font-subset.py FONT OUT_FONT SOURCE_ROOT
"""
import json
import re
import subprocess
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

# The folders whose strings can reach the screen: the game's own and the engine's (the
# "Paused" veil, the save's messages).
SOURCE_DIRS = ("src",)
SOURCE_SUFFIXES = (".cpp", ".h")
# A C++ string literal, escapes and all; raw strings hold no on-screen text here.
LITERAL = re.compile(r'(?<![A-Za-z0-9_])(?:u8)?"((?:[^"\\\n]|\\.)*)"')
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))


def unescape(text: str) -> str:
    # Only the escapes that stand for a character the font must draw.
    return re.sub(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})|\\(.)",
                  lambda m: chr(int(m.group(1) or m.group(2), 16)) if (m.group(1) or m.group(2))
                  else {"n": "\n", "t": "\t"}.get(m.group(3), m.group(3)), text)


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def texts(root: Path):
    """(file, text) for every string the game could show."""
    for folder in SOURCE_DIRS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            for m in LITERAL.finditer(path.read_text(encoding="utf-8")):
                yield path.relative_to(root), unescape(m.group(1))
    for path in sorted((root / "content").rglob("*.json")):
        for s in strings_of(json.loads(path.read_text(encoding="utf-8"))):
            yield path.relative_to(root), s


def drawn(ch: str) -> bool:
    # Line breaks and tabs lay text out; the renderer draws no glyph for them.
    return ch >= " " and ch != "\x7f"


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    font, out, root = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    found = list(texts(root))
    chars = set(ASCII)
    for _, text in found:
        chars.update(ch for ch in text if drawn(ch))
    out.parent.mkdir(parents=True, exist_ok=True)
    listing = out.with_suffix(".chars.txt")
    listing.write_text("".join(sorted(chars)), encoding="utf-8")
    # The legacy kern table is what SDL_ttf's FreeType reads for kerning; hinting stays, as
    # the glyphs must look as they do natively.
    subprocess.run(["pyftsubset", str(font), f"--text-file={listing}", f"--output-file={out}",
                    "--layout-features=kern", "--legacy-kern", "--notdef-outline",
                    "--name-IDs=*", "--name-languages=*", "--drop-tables+=FFTM"], check=True)

    cmap = TTFont(out)["cmap"].getBestCmap()
    missing = {}
    for path, text in found:
        lost = sorted({ch for ch in text if drawn(ch) and ord(ch) not in cmap})
        if lost:
            missing.setdefault((str(path), text), lost)
    for (path, text), lost in sorted(missing.items()):
        shown = ", ".join(f"U+{ord(ch):04X} {ch!r}" for ch in lost)
        print(f"font-subset: {path}: \"{text[:60]}\" uses {shown}, which the font does not have",
              file=sys.stderr)
    if missing:
        out.unlink()
        return 1
    print(f"font-subset: {out.name}: {len(cmap)} characters, {out.stat().st_size} bytes "
          f"(from {font.stat().st_size})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
