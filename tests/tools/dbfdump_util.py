"""Shared pieces of the dbfdump cross-checks: running the tool, a scratch directory, and a
small checker that gathers every mismatch before failing."""
import contextlib
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile


def short(v, limit=160):
    """The repr of a value, its middle left out when long."""
    r = repr(v)
    return r if len(r) <= limit else f"{r[:limit // 2]}...{r[-limit // 2:]} ({len(r)} chars)"


class Checker:
    def __init__(self):
        self.failures = []

    def equal(self, what, got, expected):
        if got != expected or type(got) is not type(expected):
            self.failures.append(f"{what}: got {short(got)}, expected {short(expected)}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def finish(self):
        for f in self.failures:
            print("FAIL:", f)
        if self.failures:
            print(f"{len(self.failures)} mismatches")
            sys.exit(1)
        print("all values match")


@contextlib.contextmanager
def scratch_dir(name):
    path = tempfile.mkdtemp(prefix=f"kelt_{name}_{os.getpid()}_")
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def run(dbfdump, *args):
    """Runs dbfdump; returns (exit status, stdout text, stderr text). A run that hangs is
    stopped and answers status None."""
    try:
        p = subprocess.run([dbfdump, *args], capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        return None, "", "dbfdump did not finish within 60 s"
    err = p.stderr.decode("utf-8", "replace")
    if "Sanitizer" in err or "runtime error:" in err:  # a sanitizer's exit must not pass as ours
        return "sanitizer report", "", err
    return p.returncode, p.stdout.decode("utf-8"), err


def dump_rows(dbfdump, table, checker):
    """The --csv rows of a table as lists of strings (header first); [] when it failed."""
    status, out, err = run(dbfdump, "--csv", table)
    checker.equal(f"dbfdump --csv {os.path.basename(table)} status (stderr: {err.strip()})",
                  status, 0)
    checker.true("--csv ends the header row with LF alone",
                 out.endswith("\n") and not out.split("\n", 1)[0].endswith("\r"))
    return list(csv.reader(io.StringIO(out, newline="")))


def write_csv(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerows(rows)
