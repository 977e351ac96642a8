// The readers of the earlier version's files: xBase tables of every variant a school may hold,
// written by python3-dbf (readertables.py), read back value for value; damaged tables refused
// with their cause; and the memory-variable settings files, from one small file explained byte
// by byte.

#include <gtest/gtest.h>

#include "legacy/memfile.h"
#include "legacy/xbasetable.h"
#include "xbasefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace legacy;
using namespace testing_support;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

const XbaseField& fieldNamed(const XbaseTable& t, const QString& name)
{
    for (const XbaseField& f : t.fields())
        if (f.name == name)
            return f;
    throw std::runtime_error("no field " + name.toStdString());
}

// As readertables.py writes it.
const QString croatian = QStringLiteral("Čačić Đurđa Žužić šđčćž ŠĐČĆŽ");

struct VariantCase {
    const char* name;
    QString file;  // of the set "variants" of readertables.py
    QString memoFile;
    quint8 versionByte;
    XbaseVariant variant;
    QString codec;
};

TEST(XbaseTable, EveryVariantReadsBackWhatTheLibraryWrote)
{
    const std::vector<VariantCase> cases = {
        {"dBase III without memo, windows-1250 by mark", QStringLiteral("db3.dbf"), QString(), 0x03,
         XbaseVariant::DBase3, QStringLiteral("windows-1250")},
        {"dBase III with .dbt, no code-page mark", QStringLiteral("db3memo.dbf"),
         QStringLiteral("db3memo.dbt"), 0x83, XbaseVariant::DBase3, QStringLiteral("windows-1250")},
        {"FoxPro without memo, the 852 mark of FoxPro", QStringLiteral("fox852.dbf"), QString(), 0x03,
         XbaseVariant::DBase3, QStringLiteral("IBM852")},
        {"FoxPro with .fpt, the 852 mark python3-dbf writes", QStringLiteral("fox852memo.dbf"),
         QStringLiteral("fox852memo.fpt"), 0xF5, XbaseVariant::FoxPro, QStringLiteral("IBM852")},
        {"Visual FoxPro with .fpt, 1250", QStringLiteral("vfp.dbf"), QStringLiteral("vfp.fpt"), 0x30,
         XbaseVariant::VisualFoxPro, QStringLiteral("windows-1250")},
    };
    QTemporaryDir tmp;
    copyXbaseTables(QStringLiteral("variants"), tmp.path());

    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool memoFields = !c.memoFile.isEmpty();
        const QByteArray bytes = readAll(QDir(tmp.path()).filePath(c.file));
        ASSERT_EQ(quint8(bytes.at(0)), c.versionByte) << "the fixture's first byte";
        const XbaseTable t(bytes);
        XbaseMemo memo;
        if (memoFields)
            memo = XbaseMemo(readAll(QDir(tmp.path()).filePath(c.memoFile)),
                             c.memoFile.endsWith(QLatin1String(".fpt")));
        EXPECT_EQ(t.variant(), c.variant);
        EXPECT_EQ(t.codecName(), c.codec);
        EXPECT_EQ(t.hasMemoFields(), memoFields);
        ASSERT_EQ(t.recordCount(), 3);
        EXPECT_FALSE(t.deleted(1));
        EXPECT_TRUE(t.deleted(2));
        EXPECT_FALSE(t.deleted(3));
        const auto value = [&](int r, const char* f) {
            const XbaseValue v = t.value(r, fieldNamed(t, QString::fromLatin1(f)), memo);
            EXPECT_TRUE(v.problem.isEmpty()) << f << ": " << v.problem.toStdString();
            return v.value;
        };
        EXPECT_EQ(value(1, "imecov").toString(), croatian.leftJustified(40)) << "padded to its width";
        EXPECT_EQ(value(1, "scov").toString(), QStringLiteral("1").leftJustified(10));
        EXPECT_EQ(value(1, "datrod").toDate(), QDate(2005, 2, 3));
        EXPECT_TRUE(value(3, "datrod").toDate().isNull()) << "an empty date";
        EXPECT_EQ(value(1, "spol").toDouble(), 1);
        EXPECT_DOUBLE_EQ(value(1, "iznos").toDouble(), 1234.56);
        EXPECT_DOUBLE_EQ(value(2, "iznos").toDouble(), -7.5);
        EXPECT_TRUE(value(1, "statuscov").toBool());
        EXPECT_FALSE(value(2, "statuscov").toBool());
        EXPECT_EQ(value(2, "datrod").toDate(), QDate(2004, 12, 31)) << "a deleted record keeps its values";
        if (memoFields) {
            EXPECT_EQ(value(1, "nap").toString(), QStringLiteral("bilješka: ") + croatian);
            EXPECT_EQ(value(2, "nap").toString(), QStringLiteral("druga"));
            EXPECT_EQ(value(3, "nap").toString(), QString());
        }
        if (c.variant == XbaseVariant::VisualFoxPro) {
            EXPECT_EQ(value(1, "broj").toDouble(), -123456);
            EXPECT_DOUBLE_EQ(value(1, "novac").toDouble(), 12.25);
            EXPECT_DOUBLE_EQ(value(1, "dbl").toDouble(), 1.5);
            EXPECT_EQ(value(1, "kad").toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
            EXPECT_FALSE(value(3, "kad").toDateTime().isValid());
            for (const XbaseField& f : t.fields())
                EXPECT_FALSE(f.name.startsWith(QLatin1Char('_')))
                    << "the null flags are no field of the records";
        }
    }
}

TEST(XbaseTable, ADamagedTableIsRefusedWithItsCause)
{
    QTemporaryDir tmp;
    copyXbaseTables(QStringLiteral("damaged"), tmp.path());  // three records of scov C(10), dana1 N(2,0)
    const QByteArray whole = readAll(QDir(tmp.path()).filePath(QStringLiteral("cov1.dbf")));
    const int headerLength = quint8(whole[8]) | quint8(whole[9]) << 8;
    ASSERT_EQ(quint8(whole[0]), 0x03);

    QByteArray moreClaimed = whole;
    moreClaimed[4] = 5;
    QByteArray fewerClaimed = whole;
    fewerClaimed[4] = 2;
    QByteArray unknownVersion = whole;
    unknownVersion[0] = 0;  // what python3-dbf itself writes for a FoxPro table without memo
    QByteArray noTerminator = whole.left(32 + 32 * 2);
    const struct {
        const char* name;
        QByteArray bytes;
        QString cause;
    } cases[] = {
        {"cut in the last record", whole.left(headerLength + 12 * 2 + 5),
         QStringLiteral("sadrži samo 2 cijelih")},
        {"header claims more records", moreClaimed,
         QStringLiteral("tvrdi 5 zapisa, a datoteka ih sadrži samo 3")},
        {"header claims fewer records", fewerClaimed, QStringLiteral("iza 2 zapisa")},
        {"cut inside the header", whole.left(20), QStringLiteral("samo zaglavlje tablice ima 32")},
        {"cut inside the field list", noTerminator, QStringLiteral("zaglavlje")},
        {"version byte 0", unknownVersion, QStringLiteral("nepoznata vrsta tablice (prvi bajt 0x00)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            XbaseTable t(c.bytes);
            ADD_FAILURE() << "read as " << t.recordCount() << " records";
        } catch (const XbaseError& e) {
            EXPECT_TRUE(e.message().contains(c.cause)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(XbaseTable(whole).recordCount(), 3) << "the sound table reads";
}

TEST(XbaseTable, AMemoOutsideItsFileIsAProblemOfThatValueOnly)
{
    QTemporaryDir tmp;
    copyXbaseTables(QStringLiteral("memos"), tmp.path());
    const QByteArray fpt = readAll(QDir(tmp.path()).filePath(QStringLiteral("vp.fpt")));
    const XbaseTable t(readAll(QDir(tmp.path()).filePath(QStringLiteral("vp.dbf"))));
    const XbaseMemo cut(fpt.left(fpt.size() - 40), true);
    const XbaseField& nap = fieldNamed(t, QStringLiteral("nap"));
    EXPECT_EQ(t.value(1, nap, cut).value.toString(), QStringLiteral("prva bilješka"));
    EXPECT_FALSE(t.value(2, nap, cut).problem.isEmpty());
    EXPECT_FALSE(t.value(1, nap, XbaseMemo()).problem.isEmpty()) << "a memo without its file";
    EXPECT_THROW(XbaseMemo(fpt.left(100), true), XbaseError);
}

// Every code page a header's mark names is one the program reads; the Croatian letters in the two
// of the earlier version's files, and a byte a code page leaves undefined.
TEST(CodePages, EveryMarkNamesATableAndTheCroatianLettersReadInBoth)
{
    for (int mark = 0; mark < 256; ++mark) {
        const QString name = codecForMark(quint8(mark));
        if (!name.isEmpty()) {
            EXPECT_NE(codePageNamed(name), nullptr) << name.toStdString() << " of mark " << mark;
        }
    }
    const QString letters = QStringLiteral("ČčĆćĐđŠšŽž");
    EXPECT_EQ(decode(*codePageNamed(u"IBM852"), QByteArray::fromHex("ac9f8f86d1d0e6e7a6a7")), letters);
    EXPECT_EQ(decode(*codePageNamed(u"windows-1250"), QByteArray::fromHex("c8e8c6e6d0f08a9a8e9e")), letters);
    EXPECT_EQ(decode(*codePageNamed(u"windows-1250"), QByteArray::fromHex("418142")),  // A, undefined, B
              QStringLiteral("A\uFFFDB"));
    EXPECT_EQ(codePageNamed(u"UTF-8"), nullptr);
}

// A settings file of three variables, each byte explained once.
const QByteArray smallMem = QByteArray(
    // korime1 = "Škola" (text)
    "korime1\0\0\0\0"               // bytes 0-10: the name, ending with 0
    "\xC3"                          // byte 11: 'C' (0x43) with the high bit set
    "\0\0\0\0"                      // bytes 12-15: reserved
    "\x06"                          // byte 16: the length, 5 letters and the closing 0
    "\0"                            // byte 17: the high byte of the length
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0"  // bytes 18-31: reserved
    "\x8Akola\0"                    // the value in windows-1250 (0x8A is Š), ending with 0
    // korporkom = 2 (number)
    "korporkom\0\0"
    "\xCE"  // 'N' with the high bit
    "\0\0\0\0"
    "\x0A"  // the length the variable was shown with; the value is always 8 bytes
    "\0"    // no decimals
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\0\0\0\0\0\x40"  // 2.0 as a double, low byte first
    // kordpro = 03/09/2012 (date)
    "kordpro\0\0\0\0"
    "\xC4"  // 'D' with the high bit
    "\0\0\0\0"
    "\x08\0"
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\0\0\x37\xBD\x42\x41"  // 2456174, the Julian day of 3 September 2012, as a double
    // kor13a1 = .T. (logical)
    "kor13a1\0\0\0\0"
    "\xCC"  // 'L' with the high bit
    "\0\0\0\0"
    "\x01\0"
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
    "\x01"   // true
    "\x1A",  // the end of the file
    32 + 6 + 32 + 8 + 32 + 8 + 32 + 1 + 1);

TEST(MemFile, TheSmallFileReadsAsExplainedAndTheTestBuildersWriteTheSameBytes)
{
    const MemFile mem = readMemFile(smallMem);
    EXPECT_TRUE(mem.problem.isEmpty()) << mem.problem.toStdString();
    ASSERT_EQ(mem.variables.size(), 4u);
    EXPECT_EQ(mem.variables[0].name, QStringLiteral("korime1"));
    EXPECT_EQ(mem.variables[0].value.toString(), QStringLiteral("Škola"));
    EXPECT_EQ(mem.variables[1].kind, 'N');
    EXPECT_EQ(mem.variables[1].value.toDouble(), 2.0);
    EXPECT_EQ(mem.variables[2].value.toDate(), QDate(2012, 9, 3));
    EXPECT_EQ(mem.variables[3].value.toBool(), true);

    QByteArray built = memText(QStringLiteral("korime1"), "\x8Akola")
                       + memNumber(QStringLiteral("korporkom"), 2, 0)
                       + memDate(QStringLiteral("kordpro"), QDate(2012, 9, 3))
                       + memLogical(QStringLiteral("kor13a1"), true) + memEnd();
    built[32 + 6 + 16] = '\x0A';  // the shown length of the number, which the builder leaves at 8
    EXPECT_EQ(built.toHex(' '), smallMem.toHex(' '));
}

TEST(MemFile, ABadValueIsNamedAndTheOthersStillRead)
{
    QByteArray badDate = memDate(QStringLiteral("kordpro1"), QDate(2012, 1, 1));
    badDate.replace(32, 8, QByteArray::fromHex("000000000000f87f"));  // NaN
    QByteArray badFlag = memLogical(QStringLiteral("kor13a2"), true);
    badFlag[32] = 7;
    const QByteArray bytes = memText(QStringLiteral("korpr_kispisplace"), "dugo ime") + badDate + badFlag
                             + memNumber(QStringLiteral("boja1"), 8437760) + memEnd();
    const MemFile mem = readMemFile(bytes);
    EXPECT_TRUE(mem.problem.isEmpty());
    ASSERT_EQ(mem.variables.size(), 4u);
    EXPECT_EQ(mem.variables[0].name, QStringLiteral("korpr_kispisplace"))
        << "a long name of the later format";
    EXPECT_EQ(mem.variables[0].value.toString(), QStringLiteral("dugo ime"));
    EXPECT_EQ(mem.variables[1].name, QStringLiteral("kordpro1"));
    EXPECT_FALSE(mem.variables[1].problem.isEmpty());
    EXPECT_FALSE(mem.variables[2].problem.isEmpty());
    EXPECT_EQ(mem.variables[3].value.toDouble(), 8437760);

    // Cut in the middle of a value, and a kind whose length cannot be trusted: what came before stands.
    const QByteArray two =
        memText(QStringLiteral("korime1"), "A") + memNumber(QStringLiteral("korporkom"), 1);
    const MemFile cut = readMemFile(two.left(two.size() - 3));
    EXPECT_EQ(cut.variables.size(), 1u);
    EXPECT_TRUE(cut.problem.contains(QStringLiteral("korporkom"))) << cut.problem.toStdString();
    QByteArray unknown = two;
    unknown[int(memText(QStringLiteral("korime1"), "A").size()) + 11] = char(0xC1);  // 'A' | 0x80: an array
    const MemFile stopped = readMemFile(unknown);
    EXPECT_EQ(stopped.variables.size(), 1u);
    EXPECT_FALSE(stopped.problem.isEmpty());
}

}  // namespace
