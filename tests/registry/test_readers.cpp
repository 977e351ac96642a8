// The readers of the registry's files take any bytes: a class list into its rows, the
// grouped report into its candidate lines; and the bounded read of the chosen file.
#include <gtest/gtest.h>

#include "app/cp1250.h"
#include "registry/classfile.h"
#include "registry/comparisonfile.h"
#include "registry/registryfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

using registry::ClassFileRow;
using registry::readClassFile;
using registry::readComparisonFile;

// Windows-1250 through Qt's own encoder (ICU), apart from the program's; Qt for Windows without
// ICU knows no such encoder, and there the program's table serves.
QByteArray cp1250(const char* utf8)
{
    QStringEncoder enc("windows-1250");
    return enc.isValid() ? QByteArray(enc.encode(QString::fromUtf8(utf8)))
                         : app::cp1250::encode(QString::fromUtf8(utf8));
}

TEST(ClassFileReader, FieldsSplitAtSemicolonsWithQuotesCutToTheirWidths)
{
    const QByteArray file = cp1250("1001;\"12;45\";\"Horvat \"\"Mali\"\"\";Ana;2008-05-14;M;otac;o2;majka;m2;"
                                   "Rijeka;51000;Hrvatska;n1;n2;b1;b2;b3;b4;dvadeseto\r\n"
                                   "12345678901234;\"neprekinuto;dugo\";"
                                   + QByteArray(60, 'x') + ";Šime\n");
    const auto rows = readClassFile(file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][registry::sifracov], QStringLiteral("1001"));
    EXPECT_EQ(rows[0][registry::oib], QStringLiteral("12;45"));
    EXPECT_EQ(rows[0][registry::prezime], QStringLiteral("Horvat \"Mali\""));
    EXPECT_EQ(rows[0][registry::bo4], QStringLiteral("b4"));  // the twentieth field is ignored
    EXPECT_EQ(rows[0].datumrod, QDate(2008, 5, 14));
    // Cut to the widths: code 10, OIB 11, surname 40; the letters read in windows-1250.
    EXPECT_EQ(rows[1][registry::sifracov], QStringLiteral("1234567890"));
    EXPECT_EQ(rows[1][registry::oib], QStringLiteral("neprekinuto"));
    EXPECT_EQ(rows[1][registry::prezime], QString(40, QLatin1Char('x')));
    EXPECT_EQ(rows[1][registry::ime], QStringLiteral("Šime"));
    EXPECT_TRUE(rows[1].datumrod.isNull());
}

TEST(ClassFileReader, ByteOrderMarksAndLineEnds)
{
    // A UTF-8 mark is not part of the first code, and takes none of its ten characters.
    auto rows = readClassFile(QByteArray("\xEF\xBB\xBF"
                                         "1234567890;OIB\r1002\n\n\xEF\xBB\xBF"
                                         "1003"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][registry::sifracov], QStringLiteral("1234567890"));
    EXPECT_EQ(rows[1][registry::sifracov], QStringLiteral("1002"));
    EXPECT_EQ(rows[2][registry::sifracov], QString());
    EXPECT_EQ(rows[3][registry::sifracov], QStringLiteral("1003"));

    // A UTF-16 file (with its mark, as spreadsheets save "Unicode text") reads as UTF-16.
    const QString text = QStringLiteral("1004;123;Čučić;Đurđa\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    rows = readClassFile(utf16);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][registry::prezime], QStringLiteral("Čučić"));
    EXPECT_EQ(rows[0][registry::ime], QStringLiteral("Đurđa"));
}

TEST(ClassFileReader, BadInputGivesRowsNeverACrash)
{
    EXPECT_TRUE(readClassFile(QByteArray()).empty());
    // A quote left open runs to the end of its line only; the next line is read as usual.
    auto rows = readClassFile("1001;\"12345;Horvat;Ana\n1002;777");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][registry::oib], QStringLiteral("12345;Horva"));
    EXPECT_EQ(rows[0][registry::prezime], QString());
    EXPECT_EQ(rows[1][registry::oib], QStringLiteral("777"));
    // Binary bytes, NULs included.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37) % 256));
    for (const auto& row : readClassFile(binary))
        for (size_t c = 0; c < row.columns.size(); ++c)
            EXPECT_LE(row.columns[c].size(), registry::classColumnWidths()[c]);
    // One line of 50 MB: one row, each column no wider than its width.
    QByteArray huge(50 * 1024 * 1024, 'a');
    huge[5] = ';';
    rows = readClassFile(huge);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][registry::sifracov], QStringLiteral("aaaaa"));
    EXPECT_EQ(rows[0][registry::oib].size(), 11);
}

TEST(ClassFileReader, BirthDates)
{
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"2008-05-14", QDate(2008, 5, 14)},
        {"2008-5-4", QDate(2008, 5, 4)},
        {" 2008-05-14", QDate(2008, 5, 14)},
        {"2008-05-14T00", QDate(2008, 5, 14)},  // the day's leading digits count
        {"2023-02-30", QDate()},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2008-13-01", QDate()},
        {"14.05.2008", QDate()},
        {"", QDate()},
        {"--", QDate()},
        {"99999999999-1-1", QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry::classFileDate(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST(ComparisonFileReader, LinesFromTheFirstGroup1LineWithTheirFields)
{
    QByteArray file = "Izvjestaj o ucenicima\r\nSkola,Group,x\r\nzaglavlje Group1 ovdje\r\n"
                      "\"1001\",1,a,,Ana,Horvat\r"
                      "1002,2,b"
                      + QByteArray(",f").repeated(30)
                      + "\n"
                        "1003\n";
    const auto lines = readComparisonFile(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].head, QStringLiteral("zaglavlje Group1 ovdje"));
    EXPECT_EQ(lines[1].field(1), QStringLiteral("1001"));  // quotes removed from field 1 only
    EXPECT_EQ(lines[1].field(6), QStringLiteral("Horvat"));
    EXPECT_FALSE(lines[1].has(7));
    EXPECT_EQ(lines[2].fields.size(), size_t(registry::comparisonFieldsUsed));
    EXPECT_EQ(lines[2].field(26), QStringLiteral("f"));
    EXPECT_EQ(lines[3].field(1), QStringLiteral("1003"));
    EXPECT_TRUE(lines[3].field(2).isEmpty());

    // Without a Group1 line nothing is a candidate; a huge line keeps only 250 characters of head.
    EXPECT_TRUE(readComparisonFile("1001,1,a\n1002,2,b\n").empty());
    QByteArray huge = "Group1\n9," + QByteArray(50 * 1024 * 1024, 'x');
    const auto big = readComparisonFile(huge);
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[1].head.size(), 250);
    ASSERT_EQ(big[1].fields.size(), 2u);
    EXPECT_EQ(big[1].fields[1].size(), registry::comparisonFieldLength);
}

TEST(RegistryFile, UnreadableAndOversizedFilesAreRefusedInCroatian)
{
    QTemporaryDir dir;
    const auto messageOf = [](const QString& path) {
        try {
            registry::readRegistryFile(path);
        } catch (const registry::RegistryFileError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(messageOf(dir.filePath(QStringLiteral("nema.csv"))).contains(QStringLiteral("ne postoji")));
    EXPECT_TRUE(messageOf(dir.path()).contains(QStringLiteral("je mapa")));
    QFile big(dir.filePath(QStringLiteral("velika.csv")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(registry::maxRegistryFileBytes + 1));  // sparse: no disk needed
    big.close();
    EXPECT_TRUE(messageOf(big.fileName()).contains(QStringLiteral("prevelika")));
    QFile binary(dir.filePath(QStringLiteral("obrazac.xlsx")));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("PK\x03\x04\x14\x00\x06\x00", 8));
    binary.close();
    EXPECT_TRUE(messageOf(binary.fileName()).contains(QStringLiteral("nije tekstualna")))
        << messageOf(binary.fileName()).toStdString();
    QFile utf16(dir.filePath(QStringLiteral("unicode.csv")));
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    utf16.write(QByteArray("\xFF\xFE"
                           "1\0;\0",
                           6));
    utf16.close();
    EXPECT_EQ(registry::readRegistryFile(utf16.fileName()).size(), 6);
    QFile fits(dir.filePath(QStringLiteral("mala.csv")));
    ASSERT_TRUE(fits.open(QIODevice::WriteOnly));
    fits.write("1001;123\n");
    fits.close();
    EXPECT_EQ(registry::readRegistryFile(fits.fileName()), QByteArray("1001;123\n"));
}

}  // namespace
