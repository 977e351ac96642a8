"""The earlier version's tables the migration's tests bring over, written by python3-dbf at build
time (tests/support/xbasetables.py): a small school with every kind of table, the sound and the
faulty registers of the refusals, a register of one pupil, and a large school to be killed in."""
import datetime


def pupil(code, first, surname, cls, oib, datdel=None):
    """A pupil of an earlier register: code, names, class, OIB, date of birth, sex, status, mark."""
    return [code, first, surname, cls, oib, datetime.date(2006, 5, 17), 1, True, False, datdel]


PUPIL_FIELDS = ("scov C(10); imecov C(40); prezcov C(40); razred C(10); oib C(11); datrod D; spol N(1,0); "
                "statuscov L; selekt L; datdel D")


def days_row(sobr, codepro, code, days, datdel=None):
    """A practice-days row: period, row code, pupil code, names, class, the days of months 1..12."""
    return [sobr, codepro, code, "Prezime", "Ime", "1.A"] + [days.get(m, 0) for m in range(1, 13)] + [datdel]


PROMET_FIELDS = ("sobr C(4); codepro C(10); scov C(10); prezcov C(40); imecov C(40); razred C(10); "
                 + "; ".join(f"dana{m} N(2,0)" for m in range(1, 13)) + "; datdel D")

D = datetime.date

# Both registers (cov1 in the DOS code page 852 with memos, cov2 in windows-1250 without a mark),
# the practice days of both periods with deleted rows, classes, municipalities, and payroll-line
# tables of every variant.
EARLIER_SCHOOL = [
    {"path": "cov1.dbf", "type": "fp", "codepage": "cp852", "fields": PUPIL_FIELDS + "; napomenaco M",
     "records": [r + ["napomena: ćevapi, džem, ŽŠĐČĆ"] for r in (
         pupil("1", "Ana", "Babić", "1.A", "01234567890"),
         pupil("2", "Ivan", "Čop", "1.B", "11111111111"),
         pupil("3", "Šime", "Đurić", "1.B", "22222222222", D(2024, 3, 1)),
         pupil("4", "Žana", "Šoštarić", "1.A", "33333333333"))],
     "deleted": [3], "mark": 0x64},
    {"path": "COV2.DBF", "type": "db3", "codepage": "cp1250", "fields": PUPIL_FIELDS,
     "records": [pupil("1", "Ana", "Babić", "2.A", "01234567890"),
                 pupil("5", "Đuro", "Žic", "2.B", "98765432109"),
                 pupil("6", "Obrisani", "Učenik", "2.B", "44444444444", D(2024, 10, 2))],
     "deleted": [3], "mark": 0},
    {"path": "promet.dbf", "type": "vfp", "codepage": "cp1250", "fields": PROMET_FIELDS,
     "records": [days_row("0108", "x1", "1", {1: 10, 3: 5}),
                 days_row("0108", "x2", "2", {2: 8}),
                 days_row("0108", "x3", "1", {1: 20}, D(2024, 2, 1)),
                 days_row("0108", "x4", "4", {6: 3, 8: 1}),
                 days_row("0912", "x5", "1", {9: 22}),
                 days_row("0912", "x6", "5", {10: 3, 12: 4}),
                 days_row("0912", "x7", "5", {11: 9}, D(2024, 11, 30))],
     "deleted": [3, 7]},
    {"path": "razredi.dbf", "type": "db3", "fields": "razred C(10)",
     "records": [("1.A",), ("1.B",), ("2.A",), ("2.B",)]},
    {"path": "grop.dbf", "type": "fp", "codepage": "cp852", "fields": "sgrop C(10); imegrop C(60)",
     "records": [("1", "Čakovec"), ("2", "Đakovo")]},
    {"path": "baza1.dbf", "type": "vfp", "fields": "broj I; novac Y; udio B; kad T; opis M; oznaka C(3)",
     "records": [(7, 1250.5, 0.25, datetime.datetime(2023, 4, 5, 6, 7, 8), "isplata za travanj", "A1"),
                 (-3, 0, 0, None, "", "B2")],
     "deleted": [2]},
    # sifra is a number here
    {"path": "prilog4.dbf", "type": "db3", "fields": "sifra N(4,0); naziv C(100); iznos N(10,2); napomena M",
     "records": [(1, "Primitak", 99.95, "u .dbt")]},
    {"path": "ljudivp.dbf", "type": "fp", "fields": "scov C(10); svp C(2); datdel D; postotak N(5,2)",
     "records": [("1", "01", None, 12.5)]},
    {"path": "vp.dbf", "type": "fp", "fields": "svp C(2); imevp C(60)",
     "records": [("01", "Učenička praksa")]},
]

# Two registers of 10,000 pupils and 20,000 practice-days rows.
LARGE_SCHOOL = [
    {"path": f"cov{half}.dbf", "type": "fp", "codepage": "cp852", "fields": PUPIL_FIELDS,
     "records": [pupil(str(i), "Ime", "Prezimić", "1.A", "12345678901") for i in range(1, 10001)]}
    for half in (1, 2)
] + [
    {"path": "promet.dbf", "type": "db3", "fields": PROMET_FIELDS,
     "records": [days_row("0108" if i % 2 else "0912", str(i), str(i % 10000 + 1), {i % 12 + 1: 3})
                 for i in range(1, 20001)]},
]


def register(fields, records):
    return [{"path": "cov1.dbf", "type": "fp", "fields": fields, "records": records}]


SETS = {
    "earlier-school": EARLIER_SCHOOL,
    "large-school": LARGE_SCHOOL,
    "one-pupil": [{"path": "cov1.dbf", "type": "db3", "fields": PUPIL_FIELDS,
                   "records": [pupil("1", "Ana", "Babić", "1.A", "01234567890")]}],
    "sound-register": register("scov C(10); imecov C(50); datrod D; spol N(2,0)",
                               [("1", "Ana", D(2005, 2, 3), 1), ("2", "Ivan", D(2006, 3, 4), 2)]),
    "long-name": register("scov C(10); imecov C(50)",
                          [("1", "Ana"), ("2", "Ivana Marija Katarina Ana Petra Jelena Ema")]),
    "unknown-field": register("scov C(10); nadimak C(20)", [("1", "Ana")]),
}
