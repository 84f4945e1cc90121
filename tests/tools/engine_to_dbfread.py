"""Tables written by the engine (through dbfdump --create) read by Debian's dbfread with the
same values; the same tables dumped again give back the rows they were made from; and the
tool's failures exit with status 1 and leave no table behind.

usage: engine_to_dbfread.py DBFDUMP"""
import datetime
import os
import sys
from decimal import Decimal

import dbfread

from dbfdump_util import Checker, dump_rows, run, scratch_dir, short, write_csv

STRUCTURE = [
    ("NAME", "C", 40, 0),
    ("AMOUNT", "N", 12, 2),
    ("QTY", "N", 6, 0),
    ("RATE", "F", 10, 4),
    ("DAY", "D", 8, 0),
    ("OK", "L", 1, 0),
    ("NOTES", "M", 4, 0),
    ("STAMP", "T", 8, 0),
    ("COUNT", "I", 4, 0),
    ("CASH", "Y", 8, 4),
    ("RATIO", "B", 8, 0),
    ("REMARK", "C", 300, 0),  # wider than 255: the high byte of the width lies in decimals
]

LONG_MEMO = "".join(f"line {i}: Ærø, “quoted”\n" for i in range(200))
D = datetime.date
DT = datetime.datetime

# One row per record: field -> (text given to --create, value dbfread should read, text
# --csv should print back; None there means the same text as given).
ROWS = [
    (False, {
        "NAME": ("Café Ærø – “quoted”, with a comma", "Café Ærø – “quoted”, with a comma", None),
        "AMOUNT": ("-1234.5", -1234.5, "-1234.50"),
        "QTY": ("42", 42, None),
        "RATE": ("0.0625", 0.0625, None),
        "DAY": ("2024-02-29", D(2024, 2, 29), None),
        "OK": ("T", True, None),
        "NOTES": ('first line\nsecond line\r\nthird, with "quotes" and €',
                  'first line\nsecond line\r\nthird, with "quotes" and €', None),
        "STAMP": ("2024-03-01T13:45:07", DT(2024, 3, 1, 13, 45, 7), None),
        "COUNT": ("-2147483647", -2147483647, None),
        "CASH": ("-12.3456", Decimal("-12.3456"), None),
        "RATIO": ("0.1", 0.1, None),
        "REMARK": ("x" * 280 + "é", "x" * 280 + "é", None),
    }),
    (False, {  # every field empty
        "NAME": ("", "", None),
        "AMOUNT": ("", None, None),
        "QTY": ("", None, None),
        "RATE": ("", None, None),
        "DAY": ("", None, None),
        "OK": ("", None, None),
        "NOTES": ("", None, None),
        "STAMP": ("", None, None),
        "COUNT": ("", 0, "0"),
        "CASH": ("", Decimal(0), "0.0000"),
        "RATIO": ("", 0.0, "0"),
        "REMARK": ("", "", None),
    }),
    (True, {  # a deleted record keeps its values and its memo
        "NAME": ("deleted row", "deleted row", None),
        "AMOUNT": ("0.125", 0.13, "0.13"),  # half away from zero
        "QTY": ("-7", -7, None),
        "RATE": ("-0.5", -0.5, "-0.5000"),
        "DAY": ("1900-01-01", D(1900, 1, 1), None),
        "OK": ("F", False, None),
        "NOTES": ("memo of a deleted row", "memo of a deleted row", None),
        "STAMP": ("1999-12-31T23:59:59", DT(1999, 12, 31, 23, 59, 59), None),
        "COUNT": ("2147483647", 2147483647, None),
        "CASH": ("123456789.1234", Decimal("123456789.1234"), None),
        "RATIO": ("-1e+300", -1e300, None),
        "REMARK": ("", "", None),
    }),
    (False, {
        "NAME": ("ÿ the last byte, Š and ž", "ÿ the last byte, Š and ž", None),
        "AMOUNT": ("-0.125", -0.13, "-0.13"),
        "QTY": ("999999", 999999, None),
        "RATE": ("12345.6789", 12345.6789, None),
        "DAY": ("9999-12-31", D(9999, 12, 31), None),
        "OK": ("T", True, None),
        "NOTES": (LONG_MEMO, LONG_MEMO, None),  # many memo blocks
        "STAMP": ("2000-01-01T00:00:00", DT(2000, 1, 1), None),
        "COUNT": ("0", 0, None),
        "CASH": ("0.0001", Decimal("0.0001"), None),
        "RATIO": ("1.7976931348623157e+308", 1.7976931348623157e308, None),
        "REMARK": ("end", "end", None),
    }),
    (True, {
        "NAME": ("second deleted", "second deleted", None),
        "AMOUNT": ("999999999.99", 999999999.99, None),
        "QTY": ("0", 0, None),
        "RATE": ("0", 0.0, "0.0000"),
        "DAY": ("2000-02-29", D(2000, 2, 29), None),
        "OK": ("", None, None),
        "NOTES": ("x", "x", None),
        "STAMP": ("", None, None),
        "COUNT": ("1", 1, None),
        "CASH": ("999.5", Decimal("999.5"), "999.5000"),
        "RATIO": ("5e-324", 5e-324, None),
        "REMARK": ("", "", None),
    }),
]

FIELDS = [f[0] for f in STRUCTURE]


def same(got, expected):
    if isinstance(expected, float) and isinstance(got, (int, float)):
        return float(got) == expected
    return got == expected and type(got) is type(expected)


def make_table(dbfdump, d, name, rows, checker):
    path = os.path.join(d, name)
    write_csv(os.path.join(d, "structure.csv"), [list(map(str, f)) for f in STRUCTURE])
    write_csv(os.path.join(d, "rows.csv"),
              [["_deleted", *FIELDS]] +
              [["1" if deleted else "0", *(values[f][0] for f in FIELDS)]
               for deleted, values in rows])
    status, _, err = run(dbfdump, "--create", path, os.path.join(d, "structure.csv"),
                         os.path.join(d, "rows.csv"))
    checker.equal(f"--create status (stderr: {err.strip()})", status, 0)
    return path


def check_with_dbfread(path, checker):
    with open(path, "rb") as f:
        header = f.read(32)
    checker.equal("version byte", header[0], 0x30)
    checker.equal("memo flag in byte 28", header[28] & 0x02, 0x02)
    checker.equal("code-page mark", header[29], 0)

    table = dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict", load=True)
    checker.equal("field names", table.field_names, FIELDS)
    for f, (name, typ, width, decimals) in zip(table.fields, STRUCTURE):
        checker.equal(f"{name} descriptor", (f.type, f.length, f.decimal_count),
                      (typ, width, decimals))
    live = [values for deleted, values in ROWS if not deleted]
    dead = [values for deleted, values in ROWS if deleted]
    for kind, records, expected in (("record", table.records, live),
                                    ("deleted record", table.deleted, dead)):
        checker.equal(f"{kind} count", len(records), len(expected))
        for i, (rec, values) in enumerate(zip(records, expected)):
            for f in FIELDS:
                want = values[f][1]
                if not same(rec[f], want):
                    checker.failures.append(
                        f"dbfread {kind} {i + 1} {f}: got {short(rec[f])}, expected {short(want)}")


def check_dump(dbfdump, path, checker):
    rows = dump_rows(dbfdump, path, checker)
    checker.equal("--csv header", rows[:1], [["_deleted", *FIELDS]])
    checker.equal("--csv row count", len(rows) - 1, len(ROWS))
    for i, (got, (deleted, values)) in enumerate(zip(rows[1:], ROWS)):
        want = ["1" if deleted else "0"] + [
            values[f][0] if values[f][2] is None else values[f][2] for f in FIELDS]
        checker.equal(f"--csv row {i + 1}", got, want)
    status, out, _ = run(dbfdump, "--structure", path)
    checker.equal("--structure", (status, out),
                  (0, "".join(f"{n},{t},{w},{d}\n" for n, t, w, d in STRUCTURE)))


def check_failures(dbfdump, d, checker):
    """Each failure exits 1 with a message naming its cause, and --create leaves nothing."""
    good_row = {f: ROWS[0][1][f][0] for f in FIELDS}
    cases = [
        # (what, field to spoil, its text, text the message must hold)
        ("number too wide", "AMOUNT", "12345678901.5", "AMOUNT"),
        ("integer out of range", "COUNT", "2147483648", "COUNT"),
        ("text too long", "NAME", "y" * 41, "NAME"),
        ("not a calendar day", "DAY", "2024-02-30", "DAY"),
        ("malformed date-time", "STAMP", "2024-03-01 25:00", "STAMP"),
        ("not a logic value", "OK", "maybe", "OK"),
        ("not a number", "QTY", "12abc", "QTY"),
        ("outside Windows-1252", "NAME", "Ω", "NAME"),
    ]
    write_csv(os.path.join(d, "structure.csv"), [list(map(str, f)) for f in STRUCTURE])
    for what, field, text, needle in cases:
        row = dict(good_row, **{field: text})
        write_csv(os.path.join(d, "bad.csv"),
                  [["_deleted", *FIELDS], ["0", *good_row.values()], ["0", *row.values()]])
        out = os.path.join(d, "bad.dbf")
        status, _, err = run(dbfdump, "--create", out, os.path.join(d, "structure.csv"),
                             os.path.join(d, "bad.csv"))
        checker.equal(f"--create with {what}: status", status, 1)
        checker.true(f"--create with {what}: message names {needle} (got {err.strip()!r})",
                     needle in err)
        checker.true(f"--create with {what}: no table left",
                     not os.path.exists(out) and not os.path.exists(out[:-4] + ".fpt"))

    damaged = os.path.join(d, "damaged.dbf")
    with open(damaged, "wb") as f:
        f.write(b"\x30\x7c\x01\x01\x05\x00")  # a header cut short
    for what, args, status_wanted, needle in [
        ("missing table", ["--csv", os.path.join(d, "none.dbf")], 1, "none.dbf"),
        ("damaged table", ["--csv", damaged], 1, "damaged.dbf"),
        ("damaged table structure", ["--structure", damaged], 1, "damaged.dbf"),
        ("unknown option", ["--xml", damaged], 2, "usage"),
    ]:
        status, _, err = run(dbfdump, *args)
        checker.equal(f"{what}: status", status, status_wanted)
        checker.true(f"{what}: stderr holds {needle!r} (got {err.strip()!r})", needle in err)


def main():
    dbfdump = sys.argv[1]
    checker = Checker()
    with scratch_dir("engine_to_dbfread") as d:
        path = make_table(dbfdump, d, "mixed.dbf", ROWS, checker)
        if os.path.exists(path):
            check_with_dbfread(path, checker)
            check_dump(dbfdump, path, checker)
        check_failures(dbfdump, d, checker)
    checker.finish()


if __name__ == "__main__":
    main()
