#!/usr/bin/env python3
"""Checks that every file from outside is read through platform/OutsideFile.h and every output
is written through platform/ReplacingFile.h.

Lists the sources that read through ReadOutsideFile and write through ReplacingFile, and fails on
any other way of opening a file (std::ifstream or ofstream, fopen, open, QFile or QSaveFile)
outside the places listed in ALLOWED, each with the reason it may.
"""
import pathlib
import re
import sys

ALLOWED = {
    # The reader and the writer themselves.
    "src/platform/OutsideFile.cpp": "the one reader",
    "src/platform/ReplacingFile.cpp": "the one writer",
    # The window's own state in its per-user folder: written in place without blocking, so that
    # a FIFO or device planted there is left alone rather than waited on.
    "src/frontend/state/StateFile.cpp": "the window's own state file",
    # Files of the program's private temp folder, made with O_EXCL and O_NOFOLLOW.
    "src/export/PrivateTempDir.cpp": "the private temp folder",
    # A build-time converter of the project's own artwork.
    "tools/svg_to_png/main.cpp": "build-time artwork",
    # Qt resources compiled into the program (paths starting ":/"), never a user's file.
    "src/frontend/renderer/ArtworkResources.cpp": "compiled-in resources",
    "src/frontend/renderer/FaceRenderer.cpp": "compiled-in resources",
    # The single-instance lock: the program's own file, opened to be locked, never read.
    "src/frontend/app/SingleInstance.cpp": "the program's own lock file",
    # /dev/null in place of a closed standard stream.
    "tools/tq580/StandardOutput.cpp": "/dev/null for a closed standard stream",
}

BYPASSES = [
    (re.compile(r"\b[io]?fstream\b"), "a file stream"),
    (re.compile(r"\bfopen\s*\("), "fopen"),
    (re.compile(r"::open\s*\((?![^;]*O_DIRECTORY)"), "open"),
    (re.compile(r"QIODevice::ReadOnly|QIODevice::ReadWrite"), "QFile opened for reading"),
    (re.compile(r"\bQSaveFile\b|\bQFile\s+\w+\s*\("), "a QFile"),
    (re.compile(r"\.save\s*\(\s*(?!&)"), "saving to a path"),
    (re.compile(r"\.readAll\s*\(|\bgetline\s*\(|\bQTextStream\b|\bmmap\s*\("), "reading a stream"),
]
USES = re.compile(r"\bReadOutsideFile\s*\(|\bOutsideFileReader\b|\bReplacingFile\b|\bWriteFileReplacing\s*\(")
FOLDERS = ("src", "tools", "web/src")


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    readers, bypasses = [], []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp", ".cc"):
                continue
            rel = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            # Statements may span lines: look at each statement up to its semicolon.
            flat = re.sub(r"//[^\n]*", "", text)
            if USES.search(flat) and not rel.startswith(("src/platform/OutsideFile.",
                                                         "src/platform/ReplacingFile.")):
                readers.append(rel)
            if rel in ALLOWED:
                continue
            for pattern, what in BYPASSES:
                for match in pattern.finditer(flat):
                    line = flat.count("\n", 0, match.start()) + 1
                    bypasses.append(f"{rel}:{line}: {what} bypasses ReadOutsideFile "
                                    "and ReplacingFile")
    print("files read through ReadOutsideFile or written through ReplacingFile:")
    for rel in readers:
        print("  " + rel)
    for line in bypasses:
        print(line)
    if not readers:
        print("no reader found: is the source root right?")
        return 1
    return 1 if bypasses else 0


if __name__ == "__main__":
    sys.exit(main())
