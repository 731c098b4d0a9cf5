#!/usr/bin/env python3
"""Checks the floors of src/: a file includes only from its own floor or a floor below;
only src/platform includes an operating-system or third-party header (anything that is not
the C++ standard library), and only src/platform/qt includes Qt; a file's namespaces are
its folder's (ardvix::<folder>, or nested below it). Prints every offence; exits 1 if any."""
import pathlib
import re
import sys

# Lowest first. Folders on one floor may include each other.
FLOORS = [
    {"platform"},
    {"protocol"},
    {"exchange", "nettools", "discovery"},
    {"site"},
    {"window"},
    {"app"},
]
FLOOR_OF = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<Q[A-Za-z]*')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
NAMESPACE = re.compile(r'^\s*namespace\s+([A-Za-z_][\w:]*)\s*\{')
# The C++ standard library's headers (C++20), including the C library's <c...> forms.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
concepts condition_variable coroutine deque exception execution expected filesystem format
forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
iterator latch limits list locale map memory memory_resource mutex new numbers numeric
optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())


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
            system = SYSTEM_INCLUDE.match(line)
            if system and folder != "platform" and system.group(1) not in STANDARD_HEADERS:
                yield (f"{relative}:{number}: an operating-system or library header outside "
                       f"src/platform: {line.strip()}")
            namespace = NAMESPACE.match(line)
            if namespace:
                parts = namespace.group(1).split("::")
                if parts[0] != "ardvix" or len(parts) < 2 or parts[1] != folder:
                    yield (f"{relative}:{number}: namespace {namespace.group(1)} in {folder}/ "
                           f"(expected ardvix::{folder})")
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
