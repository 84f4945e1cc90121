"""Tables written by Debian's python3-dbf, in its version 0x30 form (binary memo pointers)
and its version 0xF5 form (10-digit memo pointers), read by the
engine through dbfdump with the same values.

usage: dbf_to_engine.py DBFDUMP"""
import datetime
import os
import sys
from decimal import Decimal

import dbf

from dbfdump_util import Checker, dump_rows, run, scratch_dir

D = datetime.date
DT = datetime.datetime
LONG_MEMO = "".join(f"row {i}: Smørrebrød – “Š€”\r\n" for i in range(150))

V30_SPEC = ("NAME C(30); AMOUNT N(12,2); QTY N(5,0); RATE F(10,3); DAY D; STAMP T; OK L; "
            "CASH Y; COUNT I; RATIO B; NOTES M; PIC G; NUL C(5) null")
V30_ROWS = [
    # (deleted, values in field order)
    (False, ("Café Ærø – “quoted”, comma", -1234.5, 42, 2.5, D(2024, 2, 29),
             DT(2024, 3, 1, 13, 45, 7), True, Decimal("-12.3456"), -2147483647, 0.1,
             'first\nsecond\r\nthird, "quoted"', b"\x00\x01\x02binary", "ab")),
    (True, ("deleted one", 0.5, -3, -0.25, D(1900, 1, 1), DT(1999, 12, 31, 23, 59, 59), False,
            Decimal("123456789.1234"), 2147483646, -1e300, "memo of a deleted row", b"", "x")),
    (False, ("", None, None, None, None, None, None, None, None, None, "", b"", None)),
    (False, ("ÿ Š ž œ", 999999999.99, 99999, 123456.789, D(9999, 12, 31), DT(2000, 1, 1),
             True, Decimal("0.0001"), 0, 1.7976931348623157e308, LONG_MEMO, b"\xff" * 300,
             "abcde")),
    (True, ("last, deleted", -0.01, 0, 0.0, D(2000, 2, 29), None, None, Decimal("999.5"), 1,
            5e-324, "x", b"G", None)),
]

FP_SPEC = "NAME C(30); AMOUNT N(12,2); QTY N(5,0); RATE F(10,3); DAY D; OK L; NOTES M; PIC G"
FP_ROWS = [
    (False, ("Café Ærø – “quoted”, comma", -1234.5, 42, 2.5, D(2024, 2, 29), True,
             'first\nsecond\r\nthird, "quoted"', b"\x00\x01\x02binary")),
    (True, ("deleted one", 0.5, -3, -0.25, D(1900, 1, 1), False, "memo of a deleted row", b"")),
    (False, ("", None, None, None, None, None, "", b"")),
    (False, ("ÿ Š ž œ", 999999999.99, 99999, 123456.789, D(9999, 12, 31), False, LONG_MEMO,
             b"\xff" * 300)),
    (True, ("last, deleted", -0.01, 0, 0.0, D(2000, 2, 29), None, "x", b"G")),
]


def expected_text(ftype, length, decimals, v):
    """The dump form of a value as python3-dbf wrote it."""
    if ftype == "C":
        return (v or "").rstrip(" ")
    if ftype in "NF":
        return "" if v is None else "%.*f" % (decimals, v)
    if ftype == "D":
        return "" if v is None else v.isoformat()
    if ftype == "T":
        return "" if v is None else v.strftime("%Y-%m-%dT%H:%M:%S")
    if ftype == "L":
        return "" if v is None else ("T" if v else "F")
    if ftype == "Y":
        return "%.4f" % (v or Decimal(0))
    if ftype == "I":
        return str(v or 0)
    if ftype == "M":
        return v or ""
    if ftype == "G":
        return str(len(v or b""))
    raise ValueError(ftype)


def write_table(path, spec, dbf_type, memo_size, rows):
    table = dbf.Table(path, spec, dbf_type=dbf_type, codepage="cp1252", memo_size=memo_size)
    table.open(dbf.READ_WRITE)
    for deleted, values in rows:
        table.append(values)
        if deleted:
            with table[-1] as rec:
                dbf.delete(rec)
    info = []
    for name in table.field_names:
        ftype, width, decimals = chr(table.field_info(name)[0]), *table.field_info(name)[1:3]
        # A currency field has 4 decimals whatever its descriptor says (python3-dbf writes 0).
        info.append((name.upper(), ftype, width, 4 if ftype == "Y" else decimals))
    table.close()
    return info


def check_table(dbfdump, path, dbf_type, memo_size, spec, rows, checker):
    info = write_table(path, spec, dbf_type, memo_size, rows)
    with open(path, "rb") as f:
        version = f.read(1)[0]
    tag = f"{dbf_type} (version 0x{version:02X})"

    status, out, err = run(dbfdump, "--structure", path)
    checker.equal(f"{tag} --structure (stderr: {err.strip()})",
                  (status, out), (0, "".join(f"{n},{t},{w},{d}\n" for n, t, w, d in info)))

    got = dump_rows(dbfdump, path, checker)
    checker.equal(f"{tag} header", got[:1], [["_deleted", *(n for n, _, _, _ in info)]])
    checker.equal(f"{tag} row count", len(got) - 1, len(rows))
    for r, (row, (deleted, values)) in enumerate(zip(got[1:], rows), start=1):
        checker.equal(f"{tag} row {r} _deleted", row[:1], ["1" if deleted else "0"])
        for (name, ftype, length, decimals), cell, v in zip(info, row[1:], values):
            what = f"{tag} row {r} {name}"
            if ftype == "B":  # shortest round-trip text: compare the number it reads as
                try:
                    checker.equal(what, float(cell), float(v or 0))
                except ValueError:
                    checker.failures.append(f"{what}: {cell!r} is not a number")
            else:
                checker.equal(what, cell, expected_text(ftype, length, decimals, v))
        checker.equal(f"{tag} row {r} column count", len(row), len(info) + 1)


def main():
    dbfdump = sys.argv[1]
    checker = Checker()
    with scratch_dir("dbf_to_engine") as d:
        check_table(dbfdump, os.path.join(d, "v30.dbf"), "vfp", 128, V30_SPEC, V30_ROWS,
                    checker)
        check_table(dbfdump, os.path.join(d, "fp.dbf"), "fp", 64, FP_SPEC, FP_ROWS, checker)
    checker.finish()


if __name__ == "__main__":
    main()
