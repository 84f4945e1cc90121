#!/usr/bin/env python3
"""The include check itself: a small tree that keeps to the layers passes, and each wrong
include planted in it fails, named by file and line."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                     "check_includes.py")

# A tree that keeps to the layers: file -> its includes.
CLEAN = {
    "src/CMakeLists.txt": "# kelt_subsystem(ignored CALC not_a_stem)\n"
                          "kelt_subsystem(reference CALC rate_store)\n"
                          "kelt_subsystem(hire\n  CALC hire_gen\n  USES reference)\n"
                          "kelt_subsystem(fixtures CALC calcfrt USES reference)\n",
    "src/platform/xbase/table.h": [],
    "src/platform/xbase/table.cpp": ["platform/xbase/table.h"],
    "src/platform/msg/msg.h": [],
    "src/common/run.h": ["platform/xbase/table.h"],
    "src/data/locks.h": ["common/run.h", "platform/msg/msg.h"],
    "src/data/locks.cpp": ["data/locks.h", "locks.h"],
    "src/app/keltrav.h": ["data/locks.h"],
    "src/ui/edit_form.h": ["app/keltrav.h"],
    "src/reference/rate_store.h": ["data/locks.h"],
    "src/reference/rate_store.cpp": ["reference/rate_store.h"],
    "src/reference/rate_ex.cpp": ["reference/rate_store.h", "app/keltrav.h", "ui/edit_form.h"],
    "src/hire/hire_gen.cpp": ["reference/rate_store.h", "data/locks.h"],
    "src/hire/hire.cpp": ["hire/hire_gen.h", "reference/rate_store.h", "app/window_call.h",
                          "reference/ref_call.h", "fixtures/list_carg.h"],
    "src/fixtures/fixture.cpp": ["reference/ref_call.h", "fixtures/calcfrt.h", "ui/edit_form.h"],
    "src/fixtures/calcfrt.h": ["reference/rate_store.h"],
    "src/hire/hire_gen.h": [],
    "tests/support/temp_dir.h": ["ui/edit_form.h"],
    "tests/data/fixture.h": ["data/locks.h"],
    "tests/data/locks_test.cpp": ["fixture.h", "data/locks.h", "temp_dir.h"],
    "tests/ui/edit_form_test.cpp": ["../data/fixture.h", "ui/edit_form.h"],
    "tests/reference/rate_ex_test.cpp": ["reference/rate_ex.h", "../data/fixture.h",
                                         "rate_ex_test.moc"],
    "tests/tools/anything.cpp": ["reference/rate_ex.h"],
    "tools/newcompany/main.cpp": ["reference/rate_ex.h"],
}

# One wrong include each: (file, include, what the report says).
PLANTED = [
    ("src/platform/xbase/table.cpp", "common/run.h", "(common and data) from platform"),
    ("src/data/locks.cpp", "ui/edit_form.h", "(app and ui) from common and data"),
    ("src/data/locks.cpp", "../app/keltrav.h", "(app and ui) from common and data"),
    ("src/app/keltrav.h", "reference/rate_store.h", "from app and ui"),
    ("src/reference/rate_store.cpp", "app/keltrav.h", "from the reference calculations"),
    ("src/reference/rate_store.cpp", "reference/rate_ex.h", "(the reference windows)"),
    ("src/hire/hire_gen.cpp", "ui/edit_form.h", "from the hire calculations"),
    ("src/hire/hire.cpp", "fixtures/fixture.h", "(the fixtures windows) from the hire"),
    ("src/fixtures/calcfrt.h", "reference/ref_call.h", "from the fixtures calculations"),
    ("src/hire/hire_gen.cpp", "fixtures/list_carg.h", "from the hire calculations"),
    ("src/reference/rate_ex.cpp", "hire/hire.h", "(the hire windows) from the reference"),
    ("tests/data/locks_test.cpp", "../ui/edit_form_test.cpp", "from common and data"),
    ("tests/reference/rate_ex_test.cpp", "hire/hire.h", "from the reference tests"),
]


def write_tree(root, tree):
    for rel, content in tree.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(content, list):
            content = "".join(f'#include "{inc}"\n' for inc in content) + "int x;\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)
    # Headers the tree's includes name.
    for rel in ("src/reference/rate_ex.h", "src/reference/ref_call.h", "src/app/window_call.h",
                "src/hire/hire.h", "src/fixtures/fixture.h", "src/fixtures/list_carg.h"):
        open(os.path.join(root, rel), "w").close()


def run_check(root):
    p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return p.returncode, p.stdout


class check_includes(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_layers_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            code, out = run_check(root)
            self.assertEqual((code, out), (0, ""))

    def test_each_planted_wrong_include_fails_naming_file_and_line(self):
        for rel, include, says in PLANTED:
            with self.subTest(file=rel, include=include), tempfile.TemporaryDirectory() as root:
                tree = dict(CLEAN)
                tree[rel] = list(tree[rel]) + [include]
                write_tree(root, tree)
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                lines = out.splitlines()
                self.assertEqual(len(lines), 2, out)  # the wrong include and the count
                self.assertTrue(lines[0].startswith(f"{rel}:{len(tree[rel])}: includes {include} "),
                                out)
                self.assertIn(says, lines[0])

    def test_a_folder_outside_the_layers_fails(self):
        with tempfile.TemporaryDirectory() as root:
            tree = dict(CLEAN)
            tree["src/extras/thing.cpp"] = ["data/locks.h"]
            write_tree(root, tree)
            code, out = run_check(root)
            self.assertEqual(code, 1)
            self.assertIn("src/extras/thing.cpp: its folder extras/ belongs to no layer", out)


if __name__ == "__main__":
    unittest.main()
