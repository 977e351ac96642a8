// The readers of the earlier version's files: xBase tables of every variant a school may hold,
// written by python3-dbf, read back value for value; damaged tables refused with their cause; and
// the memory-variable settings files, from one small file explained byte by byte.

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

const QString croatian = QStringLiteral("Čačić Đurđa Žužić šđčćž ŠĐČĆŽ");

struct VariantCase {
    const char* name;
    QString type;
    QString codepage;
    int mark;  // written over the header's; -1 keeps python3-dbf's
    bool memo;
    quint8 versionByte;
    XbaseVariant variant;
    QString codec;
};

TEST(XbaseTable, EveryVariantReadsBackWhatTheLibraryWrote)
{
    const std::vector<VariantCase> cases = {
        {"dBase III without memo, windows-1250 by mark", QStringLiteral("db3"), QStringLiteral("cp1250"), -1,
         false, 0x03, XbaseVariant::DBase3, QStringLiteral("windows-1250")},
        {"dBase III with .dbt, no code-page mark", QStringLiteral("db3"), QStringLiteral("cp1250"), 0, true,
         0x83, XbaseVariant::DBase3, QStringLiteral("windows-1250")},
        {"FoxPro without memo, the 852 mark of FoxPro", QStringLiteral("fp"), QStringLiteral("cp852"), 0x64,
         false, 0x03, XbaseVariant::DBase3, QStringLiteral("IBM852")},
        {"FoxPro with .fpt, the 852 mark python3-dbf writes", QStringLiteral("fp"), QStringLiteral("cp852"),
         -1, true, 0xF5, XbaseVariant::FoxPro, QStringLiteral("IBM852")},
        {"Visual FoxPro with .fpt, 1250", QStringLiteral("vfp"), QStringLiteral("cp1250"), -1, true, 0x30,
         XbaseVariant::VisualFoxPro, QStringLiteral("windows-1250")},
    };
    QTemporaryDir tmp;
    std::vector<XbaseTableSpec> specs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const VariantCase& c = cases[i];
        const bool later = c.type == QLatin1String("vfp");
        XbaseTableSpec s;
        s.path = QDir(tmp.path()).filePath(QStringLiteral("t%1.dbf").arg(i));
        s.type = c.type;
        s.codepage = c.codepage;
        s.mark = c.mark;
        s.fields =
            QStringLiteral("scov C(10); imecov C(40); datrod D; spol N(1,0); iznos N(8,2); statuscov L");
        if (c.memo)
            s.fields += QStringLiteral("; nap M");
        if (later)
            s.fields += QStringLiteral("; broj I; novac Y; dbl B; kad T");
        QJsonArray first{QStringLiteral("1"), croatian, xbaseDate(QDate(2005, 2, 3)), 1, 1234.56, true};
        QJsonArray second{
            QStringLiteral("2"), QStringLiteral("Obrisan"), xbaseDate(QDate(2004, 12, 31)), 2, -7.5, false};
        QJsonArray third{QStringLiteral("3"), QString(), QJsonValue::Null, 0, 0, false};
        if (c.memo) {
            first.append(QStringLiteral("bilješka: ") + croatian);
            second.append(QStringLiteral("druga"));
            third.append(QString());
        }
        if (later) {
            first.append(-123456);
            first.append(12.25);
            first.append(1.5);
            first.append(xbaseTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));
            for (QJsonArray* r : {&second, &third}) {
                r->append(0);
                r->append(0);
                r->append(0);
                r->append(QJsonValue::Null);
            }
        }
        s.records = {first, second, third};
        s.deleted = {2};
        specs.push_back(s);
    }
    writeXbaseTables(specs);

    for (size_t i = 0; i < cases.size(); ++i) {
        const VariantCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QByteArray bytes = readAll(specs[i].path);
        ASSERT_EQ(quint8(bytes.at(0)), c.versionByte) << "the fixture's first byte";
        const XbaseTable t(bytes);
        XbaseMemo memo;
        if (c.memo) {
            const bool fpt = c.type != QLatin1String("db3");
            memo = XbaseMemo(
                readAll(specs[i].path.chopped(4) + (fpt ? QStringLiteral(".fpt") : QStringLiteral(".dbt"))),
                fpt);
        }
        EXPECT_EQ(t.variant(), c.variant);
        EXPECT_EQ(t.codecName(), c.codec);
        EXPECT_EQ(t.hasMemoFields(), c.memo);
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
        if (c.memo) {
            EXPECT_EQ(value(1, "nap").toString(), QStringLiteral("bilješka: ") + croatian);
            EXPECT_EQ(value(2, "nap").toString(), QStringLiteral("druga"));
            EXPECT_EQ(value(3, "nap").toString(), QString());
        }
        if (c.type == QLatin1String("vfp")) {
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
    XbaseTableSpec s;
    s.path = QDir(tmp.path()).filePath(QStringLiteral("cov1.dbf"));
    s.fields = QStringLiteral("scov C(10); dana1 N(2,0)");
    s.records = {QJsonArray{QStringLiteral("1"), 5}, QJsonArray{QStringLiteral("2"), 6},
                 QJsonArray{QStringLiteral("3"), 7}};
    writeXbaseTables({s});
    const QByteArray whole = readAll(s.path);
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
    XbaseTableSpec s;
    s.path = QDir(tmp.path()).filePath(QStringLiteral("vp.dbf"));
    s.fields = QStringLiteral("svp C(2); nap M");
    s.records = {QJsonArray{QStringLiteral("1"), QStringLiteral("prva bilješka")},
                 QJsonArray{QStringLiteral("2"), QStringLiteral("druga bilješka")}};
    writeXbaseTables({s});
    const QByteArray fpt = readAll(QDir(tmp.path()).filePath(QStringLiteral("vp.fpt")));
    const XbaseTable t(readAll(s.path));
    const XbaseMemo cut(fpt.left(fpt.size() - 40), true);
    const XbaseField& nap = fieldNamed(t, QStringLiteral("nap"));
    EXPECT_EQ(t.value(1, nap, cut).value.toString(), QStringLiteral("prva bilješka"));
    EXPECT_FALSE(t.value(2, nap, cut).problem.isEmpty());
    EXPECT_FALSE(t.value(1, nap, XbaseMemo()).problem.isEmpty()) << "a memo without its file";
    EXPECT_THROW(XbaseMemo(fpt.left(100), true), XbaseError);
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
