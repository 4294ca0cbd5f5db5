#!/usr/bin/env python3
"""Makes the deployable page from emcc's output.

The module, its JavaScript and its data get names that carry a hash of their content
(index.<hash>.wasm), so any server may let browsers keep them for a year; index.html is told the
names, and the service worker (web/sw.js) gets the build's version and the list of files it
keeps for offline play. Every file that compresses gets a .br and a .gz beside it, for servers
that send those as they are (web/serve.cjs, or any static host set up as the README says).
Prints each file's bytes as built, gzipped and in brotli.

Usage: pack-page.py STAGE_DIR PAGE_DIR SW_TEMPLATE
"""
import gzip
import hashlib
import json
import shutil
import sys
from pathlib import Path

import brotli

HASHED = ("index.js", "index.wasm", "index.data")
# Kept under their own names: the browser asks for them by name (the manifest, its icons).
PLAIN = ("manifest.webmanifest", "icon-192.png", "icon-512.png")
# Kept for offline play: the large icon is asked for only when the game is installed, which
# needs the network anyway, so a first visit does not download it.
OFFLINE_PLAIN = ("manifest.webmanifest", "icon-192.png")
FILES_MARK = "/*page-files*/{}"
# Already compressed: .br and .gz of them would only add bytes.
NOT_COMPRESSED = (".png",)


def digest(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name: str, data: bytes) -> str:
    stem, ext = name.rsplit(".", 1)
    return f"{stem}.{digest(data)}.{ext}"


def compress(path: Path) -> tuple[int, int]:
    """Writes path.br and path.gz; their sizes (0 where the plain file is smaller)."""
    data = path.read_bytes()
    sizes = []
    for suffix, pack in ((".br", lambda d: brotli.compress(d, quality=11)),
                         (".gz", lambda d: gzip.compress(d, compresslevel=9, mtime=0))):
        out = path.with_name(path.name + suffix)
        packed = pack(data)
        if len(packed) < len(data):
            out.write_bytes(packed)
            sizes.append(len(packed))
        else:
            out.unlink(missing_ok=True)
            sizes.append(0)
    return sizes[0], sizes[1]


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    stage, page, template = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    page.mkdir(parents=True, exist_ok=True)
    for name in HASHED + PLAIN + ("index.html",):
        if not (stage / name).is_file():
            print(f"pack-page: {stage / name} is missing", file=sys.stderr)
            return 1

    # Files of earlier builds go: a page folder holds one build.
    for stem, ext in (n.rsplit(".", 1) for n in HASHED):
        for old in page.glob(f"{stem}.*.{ext}*"):
            old.unlink()

    names = {}
    for name in HASHED:
        data = (stage / name).read_bytes()
        names[name] = hashed_name(name, data)
        (page / names[name]).write_bytes(data)
    for name in PLAIN:
        shutil.copyfile(stage / name, page / name)

    html = (stage / "index.html").read_text(encoding="utf-8")
    if FILES_MARK not in html or 'src="index.js"' not in html:
        print("pack-page: index.html has no place for the file names (web/shell.html)",
              file=sys.stderr)
        return 1
    html = html.replace(FILES_MARK, json.dumps({k: names[k] for k in HASHED if k != "index.js"}))
    html = html.replace('src="index.js"', f'src="{names["index.js"]}"')
    (page / "index.html").write_text(html, encoding="utf-8")

    # The page by the address it is opened at (the folder), which the browser has just
    # fetched and can revalidate instead of fetching again as index.html.
    precached = ["./"] + [names[n] for n in HASHED] + list(OFFLINE_PLAIN)
    files = ["index.html"] + [names[n] for n in HASHED] + list(PLAIN)
    version = digest(b"".join((page / n).read_bytes() for n in files))
    worker = template.read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(precached))
    (page / "sw.js").write_text(worker, encoding="utf-8")

    total = [0, 0, 0]
    # What a first visit downloads: the page, the worker and what the worker keeps (in brotli).
    first = 0
    offline = set(precached) | {"index.html", "sw.js"}
    print(f"pack-page: build {version}")
    for name in files + ["sw.js"]:
        path = page / name
        size = path.stat().st_size
        br, gz = (0, 0) if path.suffix in NOT_COMPRESSED else compress(path)
        print(f"pack-page: {name:28} {size:>9} bytes, gzip {gz or size:>9}, brotli {br or size:>9}")
        for i, v in enumerate((size, gz or size, br or size)):
            total[i] += v
        if name in offline:
            first += br or size
    print(f"pack-page: {'all':28} {total[0]:>9} bytes, gzip {total[1]:>9}, brotli {total[2]:>9}")
    print(f"pack-page: {'first visit':28} {first:>9} bytes in brotli")
    return 0


if __name__ == "__main__":
    sys.exit(main())
