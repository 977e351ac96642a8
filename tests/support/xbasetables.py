#!/usr/bin/python3
"""Writes the earlier version's xBase tables of the tests with Debian's python3-dbf, an xBase
library of its own, once at build time, so that the Windows test programs (which have no Python)
read the same files as the Linux ones.

    xbasetables.py OUTDIR SETS.py...

Each SETS.py defines SETS, a dict of named sets; a set is a list of tables, each a dict: path (the
file's name inside the set's folder), type (db3, fp, vfp), codepage (a python-dbf name such as
cp1250 or cp852), fields (python-dbf's field list, "scov C(10); datrod D"), records (tuples of
values: str, int, float, bool, None, datetime.date, datetime.datetime), deleted (1-based record
numbers to mark deleted) and optionally mark, a code-page byte written over the header's.
Set NAME goes into OUTDIR/NAME/; OUTDIR/written is touched once every set is whole.
"""
import os
import runpy
import shutil
import sys
import warnings

warnings.simplefilter("ignore")
try:
    import dbf  # noqa: E402
except ImportError:
    sys.exit("xbasetables.py: python3-dbf is missing (scripts/install-deps installs it)")


def patch(path, offset, byte):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(bytes([byte]))


def write(folder, wanted):
    path = os.path.join(folder, wanted["path"])
    table = dbf.Table(path, wanted["fields"], dbf_type=wanted["type"], codepage=wanted.get("codepage", "cp1250"))
    with open(path, "rb") as f:
        first = f.read(1)[0]
    if first == 0:
        # python-dbf writes 0 as the version of a FoxPro table without memo fields, where FoxPro
        # itself writes 0x03; the table is opened again as FoxPro after the byte is set right.
        patch(path, 0, 0x03)
        table = dbf.Table(path, dbf_type=wanted["type"])
    table.open(mode=dbf.READ_WRITE)
    for record in wanted.get("records", []):
        table.append(tuple(record))
    for recno in wanted.get("deleted", []):
        dbf.delete(table[recno - 1])
    table.close()
    if "mark" in wanted:
        patch(path, 29, wanted["mark"])


def sets_of(source):
    # The description file is Python whose SETS names the sets it describes.
    return runpy.run_path(source)["SETS"]


def main(outdir, sources):
    stamp = os.path.join(outdir, "written")
    if os.path.exists(stamp):
        os.remove(stamp)
    seen = set()
    for source in sources:
        for name, tables in sets_of(source).items():
            if name in seen:
                sys.exit(f"xbasetables.py: the set {name} is named twice")
            seen.add(name)
            folder = os.path.join(outdir, name)
            # A set is written whole each time: a table dropped from it leaves no old file behind.
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            for table in tables:
                write(folder, table)
    with open(stamp, "w"):
        pass


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: xbasetables.py OUTDIR SETS.py...")
    main(sys.argv[1], sys.argv[2:])
