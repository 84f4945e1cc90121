#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, bottom up: platform; common and data; app and ui; the subsystems. A subsystem's
calculations (the CALC stems of its kelt_subsystem line in src/CMakeLists.txt) stand below the
frame: they include the layers below the frame and other subsystems' calculations only. A
subsystem's windows include the frame and the shared controls, their own subsystem and other
subsystems' calculations, never another subsystem's windows: those they call through their
slots. The reference data is the exception: its classifier framework (the list-window base, the
classifier grid, the lookup field, the year picker) is what every later subsystem's windows are
built of, so any subsystem's windows may include the reference headers, while the reference
data includes no other subsystem. Tests count as the layer they mirror (tests/data as data, tests/<subsystem> as that
subsystem's windows); tests/support, tests/tools, tools/ and bench/ are not checked.

Usage: check_includes.py [ROOT]   (ROOT: the checkout, by default the one holding this file)
Prints one line per wrong include and exits 1 when there is any.
"""

import os
import re
import sys

LAYERS = {
    "platform": (0, "platform"),
    "common": (1, "common and data"),
    "data": (1, "common and data"),
    "app": (2, "app and ui"),
    "ui": (2, "app and ui"),
}
# The subsystems the design names; a kelt_subsystem line adds any other.
SUBSYSTEMS = {"reference", "fixtures", "voyages", "voyage_accounts", "hire", "accounting"}
SUBSYSTEM_RANK = 3
# The subsystem whose windows are shared controls of every other subsystem's windows.
SHARED_SUBSYSTEM = "reference"
# Panels of one subsystem's windows that other subsystems' windows host as they stand: the
# fixture's cargo-line list and document generator serve fixture accounting as they serve the
# fixture editors.
SHARED_PANELS = {("fixtures", "list_carg"), ("fixtures", "gen_notes")}
CALC_RANK = 1  # what a calculation may reach: the layers below the frame
UNCHECKED_TESTS = {"support", "tools"}
SOURCE_EXT = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SUBSYSTEM_CALL = re.compile(r"kelt_subsystem\s*\(([^)]*)\)", re.S)
KEYWORDS = {"CALC", "USES", "LIBS", "WINDOW_LIBS"}


def read_subsystems(root):
    """The subsystems and the calculation stems of each, from src/CMakeLists.txt."""
    calc = {name: set() for name in SUBSYSTEMS}
    path = os.path.join(root, "src", "CMakeLists.txt")
    if not os.path.exists(path):
        return calc
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    for call in SUBSYSTEM_CALL.finditer(text):
        words = call.group(1).split()
        if not words:
            continue
        stems = calc.setdefault(words[0], set())
        section = None
        for w in words[1:]:
            if w in KEYWORDS:
                section = w
            elif section == "CALC":
                stems.add(w)
    return calc


class Unit:
    """Where a file stands: its layer's rank and name, and for a subsystem's file which
    subsystem and whether it is a calculation."""

    def __init__(self, rank, layer, subsystem=None, calc=False, panel=False):
        self.rank = rank
        self.layer = layer
        self.subsystem = subsystem
        self.calc = calc
        self.panel = panel


def classify(parts, calc):
    """The unit of a path given as its components below src/ (or below tests/); None when its
    folder belongs to no layer."""
    top = parts[0]
    if top in LAYERS:
        rank, layer = LAYERS[top]
        return Unit(rank, layer)
    if top in calc:
        stem = os.path.splitext(parts[-1])[0]
        is_calc = len(parts) == 2 and stem in calc[top]
        kind = "calculations" if is_calc else "windows"
        panel = len(parts) == 2 and (top, stem) in SHARED_PANELS
        return Unit(SUBSYSTEM_RANK, f"the {top} {kind}", top, is_calc, panel)
    return None


def allowed(src, dst):
    """Whether a file of unit src may include a header of unit dst."""
    if dst.subsystem is None:
        return dst.rank <= (CALC_RANK if src.calc else src.rank)
    if src.subsystem is None:
        return False
    if src.calc:
        return dst.calc
    return dst.subsystem in (src.subsystem, SHARED_SUBSYSTEM) or dst.calc or dst.panel


def target_of(root, including_dir, name, calc):
    """The unit an include names, or None for a header outside the layers (a test's own
    helper, a generated file)."""
    src_root = os.path.join(root, "src")
    tests_root = os.path.join(root, "tests")
    beside = os.path.normpath(os.path.join(including_dir, name))
    for base, path in ((src_root, beside), (tests_root, beside)):
        if os.path.exists(path) and path.startswith(base + os.sep):
            parts = os.path.relpath(path, base).split(os.sep)
            if base == tests_root and parts[0] in UNCHECKED_TESTS:
                return None
            return classify(parts, calc)
    parts = os.path.normpath(name).split(os.sep)
    if parts[0] in LAYERS or parts[0] in calc:
        return classify(parts, calc)
    return None


def files_under(base):
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith(SOURCE_EXT):
                yield os.path.join(dirpath, f)


def check(root):
    """The wrong includes under root, as printable lines."""
    calc = read_subsystems(root)
    problems = []
    for area in ("src", "tests"):
        base = os.path.join(root, area)
        if not os.path.isdir(base):
            continue
        for path in files_under(base):
            rel = os.path.relpath(path, root)
            parts = os.path.relpath(path, base).split(os.sep)
            if len(parts) < 2:
                continue  # files at the top of src/ or tests/ belong to no layer
            if area == "tests" and parts[0] in UNCHECKED_TESTS:
                continue
            if area == "tests" and parts[0] in calc:
                # A subsystem's tests drive its windows.
                src_unit = Unit(SUBSYSTEM_RANK, f"the {parts[0]} tests", parts[0], False)
            else:
                src_unit = classify(parts, calc)
            if src_unit is None:
                problems.append(f"{rel}: its folder {parts[0]}/ belongs to no layer")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    dst = target_of(root, os.path.dirname(path), m.group(1), calc)
                    if dst is not None and not allowed(src_unit, dst):
                        problems.append(
                            f"{rel}:{number}: includes {m.group(1)} ({dst.layer}) "
                            f"from {src_unit.layer}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) reach a layer above their file's own "
              "(see docs/adding-a-window.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
