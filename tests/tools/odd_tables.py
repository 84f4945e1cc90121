"""Tables other programs write that the engine reads as they are: a version 0x03 table whose
field names repeat (every column dumped, in order), and a date field holding a text that is no
date (dumped as empty, with a warning on stderr naming the record and the field; every row
still printed, exit status 0). The files are written byte by byte here.

usage: odd_tables.py DBFDUMP"""
import os
import struct
import sys

from dbfdump_util import Checker, dump_rows, run, scratch_dir


def table_bytes(fields, records):
    """A version 0x03 table: fields as (name, type, width), records as byte strings."""
    record_length = 1 + sum(w for _, _, w in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = struct.pack("<BBBBIHH20x", 0x03, 124, 5, 17, len(records), header_length,
                      record_length)
    for name, ftype, width in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), ftype.encode(), width, 0)
    out += b"\r"
    for r in records:
        assert len(r) == record_length, r
        out += r
    return out + b"\x1a"


def main():
    dbfdump = sys.argv[1]
    checker = Checker()
    with scratch_dir("odd_tables") as d:
        twice = os.path.join(d, "twice.dbf")
        with open(twice, "wb") as f:
            f.write(table_bytes([("NAME", "C", 5), ("NAME", "C", 5), ("N", "N", 3)],
                                [b" ALPHAFIRST  1", b"*BETA SECND  2"]))
        checker.equal("repeated names: every column in order", dump_rows(dbfdump, twice, checker),
                      [["_deleted", "NAME", "NAME", "N"], ["0", "ALPHA", "FIRST", "1"],
                       ["1", "BETA", "SECND", "2"]])

        dates = os.path.join(d, "dates.dbf")
        with open(dates, "wb") as f:
            f.write(table_bytes([("ID", "C", 2), ("DAY", "D", 8)],
                                [b" 1 20240229", b" 2 NotAYear", b" 3 " + b" " * 8, b" 4 00000000"]))
        status, out, err = run(dbfdump, "--csv", dates)
        checker.equal("a date that is no date: status", status, 0)
        checker.equal("a date that is no date: every row, the bad one empty",
                      out.splitlines(),
                      ["_deleted,ID,DAY", "0,1,2024-02-29", "0,2,", "0,3,", "0,4,"])
        lines = err.splitlines()
        checker.equal("one warning, for record 2 only", len(lines), 1)
        checker.true(f"the warning names the record, the field and the text: {err!r}",
                     len(lines) == 1 and "record 2" in lines[0] and "DAY" in lines[0]
                     and "NotAYear" in lines[0])
    checker.finish()


if __name__ == "__main__":
    main()
