#!/usr/bin/env python3
"""Checks that every #include of the sources points down the layers that src/README.md shows.

Each folder may include its own headers and those of the folders listed for it; anything else
is reported with its file and line, and the check fails.
"""
import pathlib
import re
import sys

# folder -> folders it may include (besides itself)
CHIP_LOWER = {"platform"}
ALLOWED = {
    "platform": set(),
    "model": {"platform"},
    "registers": {"model", "platform"},
    "peripherals": {"registers", "model", "platform"},
    "core": {"peripherals", "registers", "model", "platform"},
    "formats": {"model", "platform"},
    "engine": {"core", "peripherals", "registers", "model", "formats", "platform"},
    "asm": {"model", "platform"},
    "display": set(),
    "keypad": set(),
    "recording": {"display"},
    "ui": {"platform"},
    "export": {"ui", "display", "recording", "platform"},
    "frontend": {"engine", "core", "peripherals", "registers", "model", "formats", "platform",
                 "asm", "display", "keypad", "recording", "export", "ui"},
    "tools": {"engine", "core", "peripherals", "registers", "model", "formats", "platform",
              "asm", "display", "keypad", "recording"},
    # The web module: the chip without the front panel, built to WebAssembly.
    "web": {"engine", "core", "peripherals", "registers", "model", "formats", "platform",
            "display", "keypad"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/')


def layer_of(root: pathlib.Path, path: pathlib.Path) -> str:
    rel = path.relative_to(root)
    if rel.parts[0] == "src":
        return rel.parts[1]
    return rel.parts[0]  # tools/, web/


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = [p for base in ("src", "tools", "web") for p in (root / base).rglob("*")
             if p.suffix in (".h", ".cpp") and p.is_file()]
    problems = []
    unknown = set()
    for path in sorted(files):
        layer = layer_of(root, path)
        if layer not in ALLOWED:
            unknown.add(layer)
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target != layer and target not in ALLOWED[layer] and target in ALLOWED:
                problems.append(f"{path.relative_to(root)}:{number}: {layer}/ includes {target}/")
    for layer in sorted(unknown):
        problems.append(f"src/{layer}/: a folder with no place in the layers")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers")
        return 1
    print(f"{len(files)} files follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
