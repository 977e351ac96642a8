// The computation's commands run as an administrator runs them: the veskora program on a working
// folder, its exit code, what it prints and what it writes.

#include <gtest/gtest.h>

#include "smallworkbook.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using testing_support::readFile;
using testing_support::TestFolder;

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome veskora(const QStringList& arguments, const QString& workdir)
{
    QProcess p;
    p.setProgram(QStringLiteral(VESKORA_BINARY));
    p.setArguments(arguments);
    p.setWorkingDirectory(workdir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

struct Commands : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić"), QStringLiteral("1.A"),
                   {{QStringLiteral("oib"), QStringLiteral("01234567890")}});
        f.table(QStringLiteral("promet")).append({{QStringLiteral("sobr"), QStringLiteral("0108")}, {QStringLiteral("scov"), QStringLiteral("1")},
                                                  {QStringLiteral("dana1"), 10}, {QStringLiteral("dana2"), 7}});
    }
    QString native(const QString& file) const { return QDir::toNativeSeparators(f.path(file)); }
};

TEST_F(Commands, ReportAndBothPeriodsPrintThePathTheyWrote)
{
    const struct {
        QStringList arguments;
        QString file;
        QByteArray holds;
    } cases[] = {
        {{QStringLiteral("report")}, QStringLiteral("ispis.html"), "<td align=right><b>1.902,08</b></td>"},
        {{QStringLiteral("period"), QStringLiteral("0108")}, QStringLiteral("0108/ispisplace.html"), "<td align=right>17</td>"},
        {{QStringLiteral("period"), QStringLiteral("0912")}, QStringLiteral("0912/ispisplace.html"), "<td align=right><b>0</b></td>"},
    };
    for (const auto& c : cases) {
        const Outcome r = veskora(c.arguments, f.dir());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, native(c.file) + QLatin1Char('\n'));
        const QByteArray page = readFile(f.path(c.file));
        EXPECT_TRUE(page.startsWith("\r\n<HTML>\r\n<HEAD>")) << c.file.toStdString();
        EXPECT_TRUE(page.contains(c.holds)) << c.file.toStdString();
    }
    // --workdir from another folder gives the same page.
    QFile::remove(f.path(QStringLiteral("ispis.html")));
    const Outcome r = veskora({QStringLiteral("report"), QStringLiteral("--workdir"), f.dir()}, QDir::tempPath());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(f.path(QStringLiteral("ispis.html"))));
}

TEST_F(Commands, WorkbookIsFilledInPlace)
{
    const QString path = f.path(QStringLiteral("OsiguranjePraksa_Ucenici.xlsx"));
    ASSERT_TRUE(testing_support::writeSmallWorkbook(path));
    const Outcome r = veskora({QStringLiteral("workbook"), path}, f.dir());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QDir::toNativeSeparators(path) + QLatin1Char('\n'));
    const QByteArray sheet = testing_support::firstSheet(path);
    EXPECT_TRUE(sheet.contains(R"(<c r="B13" t="inlineStr"><is><t>01234567890</t></is></c>)")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(<c r="G13"><v>1902.08</v></c>)"));
    EXPECT_TRUE(sheet.contains(R"(<c r="B14" t="inlineStr"><is><t>staro</t></is></c>)")) << "the earlier run's row stays";
}

TEST_F(Commands, FailuresExitNonZeroWithAPlainMessage)
{
    QFile notAWorkbook(f.path(QStringLiteral("obrazac.xlsx")));
    ASSERT_TRUE(notAWorkbook.open(QIODevice::WriteOnly));
    notAWorkbook.write("nije obrazac");
    notAWorkbook.close();
    const QString missingFolder = f.path(QStringLiteral("nema"));
    const struct {
        QStringList arguments;
        int code;
        QString says;
    } cases[] = {
        {{QStringLiteral("period"), QStringLiteral("0109")}, 2, QStringLiteral("veskora period 0108|0912")},
        {{QStringLiteral("period")}, 2, QStringLiteral("veskora period 0108|0912")},
        {{QStringLiteral("report"), QStringLiteral("x")}, 2, QStringLiteral("veskora report")},
        {{QStringLiteral("workbook")}, 2, QStringLiteral("veskora workbook")},
        {{QStringLiteral("workbook"), f.path(QStringLiteral("obrazac.xlsx"))}, 1, QStringLiteral("obrazac.xlsx")},
        {{QStringLiteral("report"), QStringLiteral("--workdir"), missingFolder}, 1, QStringLiteral("ne postoji")},
        {{QStringLiteral("report"), QStringLiteral("--workdir"), QDir::tempPath()}, 1, QStringLiteral("veskora.db")},
    };
    for (const auto& c : cases) {
        const Outcome r = veskora(c.arguments, f.dir());
        EXPECT_EQ(r.code, c.code) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("veskora: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(readFile(notAWorkbook.fileName()), QByteArray("nije obrazac"));
}

}  // namespace
