#!/usr/bin/env python3
"""Holds the core's parts to their one-way dependencies.

Each part of src/core is a folder and a library. PARTS below says which other parts each may
use; the check fails when
  - a part's source includes a header of a part it may not use (or one that does not exist),
  - a part's CMakeLists.txt names in USES a part it may not use, or leaves out one it includes,
  - a folder of src/core is not a known part,
  - a core source includes Qt.
Allowed uses must themselves run one way; the check refuses a table with a cycle.

Usage: check_parts.py SRC_CORE_DIR
"""
import pathlib
import re
import sys

# Each part and the parts it may use. A part added here takes its place in docs/architecture.md.
PARTS = {
    "base": set(),
    "record": {"base"},
    "reading": {"base", "record"},
    "model": {"base", "record"},
    "artefacts": {"base", "record"},
    "indices": {"base", "record"},
    "signal": {"base", "record"},
    "store": {"base", "record", "model", "artefacts", "indices"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
USES = re.compile(r"\bUSES\b([^)]*)\)", re.MULTILINE)
QT = re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]*/.*)$")


def cycle_in(table):
    """A part on a cycle of the allowed uses, or None."""
    state = {}

    def visit(part):
        state[part] = "open"
        for used in table[part]:
            if state.get(used) == "open":
                return used
            if used not in state:
                found = visit(used)
                if found:
                    return found
        state[part] = "done"
        return None

    for part in table:
        if part not in state:
            found = visit(part)
            if found:
                return found
    return None


def main(core):
    faults = []
    looped = cycle_in(PARTS)
    if looped:
        faults.append(f"the allowed uses run in a circle through '{looped}'")
    for folder in sorted(p for p in core.iterdir() if p.is_dir()):
        part = folder.name
        if part not in PARTS:
            faults.append(f"{folder}: not a known part; add it to PARTS in {__file__}")
            continue
        included = set()
        for source in sorted(folder.rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            text = source.read_text(encoding="utf-8")
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                where = f"{source}:{number}"
                if QT.match(name):
                    faults.append(f"{where}: the core includes Qt ({name})")
                    continue
                if not name.startswith("core/"):
                    continue
                pieces = name.split("/")
                used = pieces[1] if len(pieces) > 2 else ""
                if used not in PARTS:
                    faults.append(f"{where}: {name} is in no part of the core")
                elif used != part:
                    included.add(used)
                    if used not in PARTS[part]:
                        faults.append(f"{where}: part '{part}' may not use '{used}' ({name})")
        cmake = folder / "CMakeLists.txt"
        declared = set()
        if cmake.exists():
            for m in USES.finditer(cmake.read_text(encoding="utf-8")):
                declared |= set(m.group(1).split())
        else:
            faults.append(f"{folder}: no CMakeLists.txt")
        for used in sorted(declared - PARTS[part]):
            faults.append(f"{cmake}: part '{part}' declares USES '{used}', which it may not use")
        for used in sorted(included - declared):
            faults.append(f"{cmake}: part '{part}' includes '{used}' but does not declare it in USES")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("the core's parts include one another one way only")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(pathlib.Path(sys.argv[1])))
