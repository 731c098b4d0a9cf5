#!/usr/bin/env python3
"""Checks the floors of src/: a file includes only from its own floor or a floor below,
and only src/platform/qt includes Qt. Prints every offending include; exits 1 if any."""
import pathlib
import re
import sys

# Lowest first. Folders on one floor may include each other.
FLOORS = [
    {"platform"},
    {"protocol", "ui"},
    {"exchange", "nettools", "discovery", "config"},
    {"window"},
    {"app"},
]
FLOOR_OF = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<Q[A-Za-z]*')
# Third-party parsers stay behind the platform layer too (the XML reader).
PARSER_INCLUDE = re.compile(r'^\s*#\s*include\s+<(libxml/|xmllite\.h)')


def problems(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src)
        folder = relative.parts[0]
        if folder not in FLOOR_OF:
            yield f"{relative}: folder {folder}/ is on no floor"
            continue
        in_qt_backend = relative.parts[:2] == ("platform", "qt")
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if QT_INCLUDE.match(line) and not in_qt_backend:
                yield f"{relative}:{number}: Qt outside src/platform/qt: {line.strip()}"
            if PARSER_INCLUDE.match(line) and folder != "platform":
                yield f"{relative}:{number}: an XML library outside src/platform: {line.strip()}"
            match = PROJECT_INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in FLOOR_OF:
                yield f"{relative}:{number}: includes from {target}/, which is on no floor"
            elif FLOOR_OF[target] > FLOOR_OF[folder]:
                yield f"{relative}:{number}: {folder}/ includes {target}/ from a floor above"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    found = list(problems(src))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
