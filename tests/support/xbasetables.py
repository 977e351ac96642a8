#!/usr/bin/python3
"""Writes xBase tables for the tests with Debian's python3-dbf, an xBase library of its own.

Reads a JSON list of tables from stdin; each: path, type (db3, fp, vfp), codepage (a python-dbf
name such as cp1250 or cp852), fields (python-dbf's field list, "scov C(10); datrod D"), records (lists
of values: strings, numbers, booleans, null, {"d": "yyyy-mm-dd"}, {"t": "yyyy-mm-ddThh:mm:ss"})
and deleted (1-based record numbers to mark deleted); optionally mark, a code-page byte written
over the header's.
"""
import datetime
import json
import sys
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402


def value(v):
    if isinstance(v, dict) and "d" in v:
        return datetime.date.fromisoformat(v["d"])
    if isinstance(v, dict) and "t" in v:
        return datetime.datetime.fromisoformat(v["t"])
    return v


def patch(path, offset, byte):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(bytes([byte]))


def write(wanted):
    path = wanted["path"]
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
        table.append(tuple(value(v) for v in record))
    for recno in wanted.get("deleted", []):
        dbf.delete(table[recno - 1])
    table.close()
    if "mark" in wanted:
        patch(path, 29, wanted["mark"])


for table_spec in json.load(sys.stdin):
    write(table_spec)
