#!/usr/bin/env python3
"""Mutates each content file many times and runs the game on each mutant.

One value of one file is changed at a time: a number to one of the values no field can use
(huge, tiny, zero, negative), a string to a blank, a control character or a page of text, or
one entry of a list copied over its neighbour. The game must refuse the mutant with its one
line naming file, entry and field (exit 1) or play it (exit 0); anything else (a crash, a
sanitizer report, a hang) is a failure. What was accepted is listed, one line per mutation,
for a reader to judge. Usage: content-mutate.py GAME CONTENT_DIR SCRATCH COUNT [SEED [FILES]]
with FILES a comma-separated list of content files (default: every one), so that several
processes can share the work.
"""
import json
import os
import random
import shutil
import subprocess
import sys

NUMBERS = [1e9, 1e30, -1e30, -1e9, 0, 1e-30, -1, 0.5, 3]
STRINGS = ["", "   ", "\u0000", "a\nb", "x" * 5000, "\u00e9" * 41, "Circle", "Blue"]


def leaves(node, path=()):
    """Every (path, value) of a number or a string, and every list of two or more."""
    if isinstance(node, dict):
        for key, value in node.items():
            yield from leaves(value, path + (key,))
    elif isinstance(node, list):
        if len(node) >= 2:
            yield path, node
        for i, value in enumerate(node):
            yield from leaves(value, path + (i,))
    elif isinstance(node, (int, float, str)) and not isinstance(node, bool):
        yield path, node


def at(root, path):
    for part in path[:-1]:
        root = root[part]
    return root


def mutate(doc, rng):
    """Changes one value of `doc` in place; returns a line saying what changed."""
    path, value = rng.choice(list(leaves(doc)))
    name = "".join(f"[{p}]" if isinstance(p, int) else f".{p}" for p in path)
    if isinstance(value, list):
        i = rng.randrange(len(value) - 1)
        value[i + 1] = json.loads(json.dumps(value[i]))
        return f"{name}[{i + 1}] = copy of {name}[{i}]"
    new = rng.choice(STRINGS if isinstance(value, str) else NUMBERS)
    if path:
        at(doc, path)[path[-1]] = new
    return f"{name} = {json.dumps(new)[:40]}"


def main():
    game, content, scratch, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    rng = random.Random(int(sys.argv[5]) if len(sys.argv) > 5 else 1)
    work = os.path.join(scratch, "content")
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(content, work)
    files = sorted(f for f in os.listdir(content) if f.endswith(".json"))
    if len(sys.argv) > 6:
        files = [f for f in files if f in sys.argv[6].split(",")]
    failures = 0
    accepted = 0
    runs = 0
    for file in files:
        original = open(os.path.join(content, file), encoding="utf-8").read()
        taken = 0
        for _ in range(count):
            doc = json.loads(original)
            change = mutate(doc, rng)
            with open(os.path.join(work, file), "w", encoding="utf-8") as out:
                json.dump(doc, out)
            save = os.path.join(scratch, "mutant.db")
            for side in ("", "-journal", ".lock"):
                if os.path.exists(save + side):
                    os.remove(save + side)
            try:
                run = subprocess.run(
                    [game, "--headless", "--frames", "2", "--content", work, "--save", save],
                    capture_output=True, text=True, errors="replace", timeout=60)
                code, err = run.returncode, run.stderr
            except subprocess.TimeoutExpired:
                code, err = "timeout", ""
            runs += 1
            if code == 0:
                taken += 1
                print(f"content: accepted: {file}: {change}")
            elif code != 1 or "runtime error" in err or "ERROR: AddressSanitizer" in err:
                failures += 1
                print(f"content: FAILED ({code}): {file}: {change}: {err.strip()[:200]}")
        accepted += taken
        print(f"content: {file}: {count} mutations, {taken} accepted")
        with open(os.path.join(work, file), "w", encoding="utf-8") as out:
            out.write(original)
    print(f"content: mutations: {runs} runs, {accepted} accepted, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
