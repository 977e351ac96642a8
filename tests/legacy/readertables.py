"""The earlier version's tables the readers' tests read, written by python3-dbf at build time
(tests/support/xbasetables.py): one table of every variant a school may hold, a small table to
damage, and a table with memos to cut."""
import datetime

CROATIAN = "Čačić Đurđa Žužić šđčćž ŠĐČĆŽ"
FIELDS = "scov C(10); imecov C(40); datrod D; spol N(1,0); iznos N(8,2); statuscov L"


def variant(path, dbf_type, codepage, memo, mark=None):
    later = dbf_type == "vfp"
    fields = FIELDS + ("; nap M" if memo else "") + ("; broj I; novac Y; dbl B; kad T" if later else "")
    first = ["1", CROATIAN, datetime.date(2005, 2, 3), 1, 1234.56, True]
    second = ["2", "Obrisan", datetime.date(2004, 12, 31), 2, -7.5, False]
    third = ["3", "", None, 0, 0, False]
    if memo:
        first.append("bilješka: " + CROATIAN)
        second.append("druga")
        third.append("")
    if later:
        first += [-123456, 12.25, 1.5, datetime.datetime(2020, 1, 2, 3, 4, 5)]
        for record in (second, third):
            record += [0, 0, 0, None]
    table = {"path": path, "type": dbf_type, "codepage": codepage, "fields": fields,
             "records": [first, second, third], "deleted": [2]}
    if mark is not None:
        table["mark"] = mark
    return table


SETS = {
    "variants": [
        variant("db3.dbf", "db3", "cp1250", memo=False),
        variant("db3memo.dbf", "db3", "cp1250", memo=True, mark=0),
        variant("fox852.dbf", "fp", "cp852", memo=False, mark=0x64),
        variant("fox852memo.dbf", "fp", "cp852", memo=True),
        variant("vfp.dbf", "vfp", "cp1250", memo=True),
    ],
    "damaged": [
        {"path": "cov1.dbf", "type": "fp", "fields": "scov C(10); dana1 N(2,0)",
         "records": [("1", 5), ("2", 6), ("3", 7)]},
    ],
    "memos": [
        {"path": "vp.dbf", "type": "fp", "fields": "svp C(2); nap M",
         "records": [("1", "prva bilješka"), ("2", "druga bilješka")]},
    ],
}
