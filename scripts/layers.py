#!/usr/bin/env python3
"""Prints the layers of src/ (src/layers.txt) with the includes between folders,
and fails when a file includes a header of a folder on the same or a higher
layer than its own."""

import re
import sys
from collections import Counter
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def read_layers(path):
    layers = []
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            layers.append(line.split())
    return layers


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    src = root / "src"
    layers = read_layers(src / "layers.txt")
    level = {name: i for i, names in enumerate(layers) for name in names}

    arrows = Counter()
    wrong = []
    unknown = set()
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(src)
        owner = rel.parts[0] if len(rel.parts) > 1 else rel.name
        if owner not in level:
            unknown.add(owner)
            continue
        for target in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if target == owner or not (src / target).is_dir():
                continue
            if target not in level:
                unknown.add(target)
                continue
            arrows[(owner, target)] += 1
            if level[target] >= level[owner]:
                wrong.append(f"{rel}: includes {target}/ (layer {level[target] + 1}), "
                             f"but {owner} is on layer {level[owner] + 1}")

    print("Layers of src/, highest first (a folder uses only folders below it):")
    for i in range(len(layers) - 1, -1, -1):
        uses = []
        for name in layers[i]:
            targets = sorted({t for (o, t) in arrows if o == name}, key=lambda t: (-level[t], t))
            uses.append(f"{name}" + (f" -> {', '.join(targets)}" if targets else ""))
        print(f"  {i + 1}. " + "; ".join(uses))

    if unknown:
        print("Folders missing from src/layers.txt: " + ", ".join(sorted(unknown)))
    if wrong:
        print(f"{len(wrong)} include(s) against the layers:")
        for line in wrong:
            print("  " + line)
    return 1 if wrong or unknown else 0


if __name__ == "__main__":
    sys.exit(main())
