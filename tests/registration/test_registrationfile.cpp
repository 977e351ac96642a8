// The registration file of the insurance office, byte for byte, the OIB check and the copy of
// the file where korkamos says.

#include <gtest/gtest.h>

#include "registrationschool.h"

#include "app/cp1250.h"
#include "registration/oib.h"
#include "registration/registrationfile.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace registration_test;
using testing_support::TestFolder;

namespace {

struct RegistrationFile : ::testing::Test {
    TestFolder f;
    School school;
    void SetUp() override
    {
        f.start();
        school.fill(f);
        store::setRegisterOrder(reg(), store::RegisterOrder::ByCode, 1);
        f.ui().clear();  // what start-up said about the fresh folder
    }
    store::Table& reg() { return f.table(QStringLiteral("cov1")); }
    QString written() { return registration::writeRegistrationFile(f.app(), app::Half::First); }
};

TEST(OibCheck, ElevenDigitsWithTheirCheckDigit)
{
    const struct {
        const char* oib;
        bool valid;
    } cases[] = {
        {"12345678903", true},   {"69756902137", true}, {"00000000001", true},  {" 31502436003 ", true},
        {"12345678904", false},   // wrong check digit
        {"1234567890", false},    // ten digits
        {"123456789031", false},  // twelve
        {"1234567890A", false},  {"", false},           {"12345 78903", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registration::oibValid(QString::fromLatin1(c.oib)), c.valid) << c.oib;
}

TEST_F(RegistrationFile, MarkedPupilsInRegisterOrderWithTheOfficesFieldForms)
{
    // Ivo: no birth date and an OIB of five digits; Mia: inactive but marked; Luka: not marked.
    reg().setFilter(QStringLiteral("statuscov"),
                    [](const store::Row& r) { return r.flag(QStringLiteral("statuscov")); });
    reg().go(school.luka);
    const QString path = written();
    EXPECT_EQ(QFileInfo(path).fileName(), oibSchool + QStringLiteral("_t5.txt"));
    EXPECT_TRUE(testing_support::sameAsGolden(path, QStringLiteral("registration/golden/t5.txt")));
    EXPECT_EQ(app::cp1250::decode(testing_support::readFile(path)),
              txt("Babić:Ana:05.03.2008:12345678903:07.09.2026:31.08.2027\r\n"
                  "Šarić:Ivo:00.00.   0:12345      :07.09.2026:31.08.2027\r\n"
                  "Čović:Mia:31.12.2009:31502436003:07.09.2026:31.08.2027\r\n"
                  "Novak:Tea:00.00.   0:69756902137:07.09.2026:31.08.2027"));
    EXPECT_TRUE(reg().hasFilter()) << "the file changes no table";
    EXPECT_EQ(reg().recno(), school.luka);

    store::setRegisterOrder(reg(), store::RegisterOrder::ByCodeDescending,
                            school.luka);  // the register's order decides the order of lines
    EXPECT_TRUE(
        app::cp1250::decode(testing_support::readFile(written())).startsWith(QStringLiteral("Novak:Tea")));
}

TEST_F(RegistrationFile, NoMarkedPupilGivesAnEmptyFileAndAnEmptyOibTheBareEnding)
{
    reg().replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), false}});
    f.app().settings.set(QStringLiteral("koroib"), QStringLiteral("  "));
    const QString path = written();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("_t5.txt"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(f.dir()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(RegistrationFile, AnOibThatCannotNameAFileIsRefused)
{
    for (const char* oib : {"../x", "a/b", "c:\\d", "x*y", "q?"}) {
        f.app().settings.set(QStringLiteral("koroib"), QString::fromLatin1(oib));
        EXPECT_THROW(written(), std::runtime_error) << oib;
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(f.dir()).absolutePath() + QStringLiteral("/x_t5.txt")));
}

TEST_F(RegistrationFile, TheOibWarningNamesEveryMarkedPupilWhoseOibFails)
{
    reg().replace(school.mia, {{QStringLiteral("oib"), QStringLiteral("31502436004")}});
    reg().replace(school.luka, {{QStringLiteral("oib"), QStringLiteral("1")}});  // not marked: not named
    EXPECT_EQ(registration::pupilsWithInvalidOib(reg()),
              (QStringList{txt("Ivo Šarić (12345)"), txt("Mia Čović (31502436004)")}));
}

// The copy of the written file by korkamos, with the platform's folders pointed at temporary ones.
struct RegistrationCopy : RegistrationFile {
    QTemporaryDir elsewhere;
    QString folder(const char* name)
    {
        const QString p = QDir(elsewhere.path()).filePath(QString::fromLatin1(name));
        QDir().mkpath(p);
        return p;
    }
    QString copied(const QString& inFolder)
    {
        return QDir(inFolder).filePath(oibSchool + QStringLiteral("_t5.txt"));
    }
};

TEST_F(RegistrationCopy, DesktopAndDriveCGoToThePlatformsFolders)
{
    f.os().desktop = folder("Desktop");
    f.os().home = folder("home");
    const QString path = written();
    registration::copyRegistrationFile(f.app(), path, 2);
    EXPECT_EQ(testing_support::readFile(copied(f.os().desktop)), testing_support::readFile(path));
    registration::copyRegistrationFile(f.app(), path, 4);
    EXPECT_EQ(testing_support::readFile(copied(f.os().home)), testing_support::readFile(path));
    EXPECT_TRUE(f.os().calls.empty());

    f.os().desktop = QDir(elsewhere.path()).filePath(QStringLiteral("missing"));
    EXPECT_THROW(registration::copyRegistrationFile(f.app(), path, 2), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the file stays in the working folder";
}

TEST_F(RegistrationCopy, TheChosenFolderOrTheMessageThatItWasNotSaved)
{
    const QString path = written();
    const QString chosen = folder("stick");
    f.ui().answer(chosen);
    registration::copyRegistrationFile(f.app(), path, 1);
    EXPECT_TRUE(QFileInfo::exists(copied(chosen)));
    EXPECT_TRUE(f.ui().messages().isEmpty());

    registration::copyRegistrationFile(f.app(), path, 1);  // cancelled
    ASSERT_EQ(f.ui().messages(), QStringList{QStringLiteral("datoteka NIJE snimljena.")});
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Information);

    f.ui().clear();
    f.ui().answer(QDir(elsewhere.path()).filePath(QStringLiteral("gone")));  // a folder that is not there
    registration::copyRegistrationFile(f.app(), path, 1);
    EXPECT_TRUE(f.ui().messages().contains(QStringLiteral("datoteka NIJE snimljena.")));
}

TEST_F(RegistrationCopy, TheDiscBurnerIsStartedWithAnArgumentListWhateverTheOibHolds)
{
    f.app().settings.set(QStringLiteral("koroib"), QStringLiteral("1; rm -rf ~ $(x) 'y'"));
    const QString path = written();

    f.os().programsOnPath = {QStringLiteral("k3b")};
    registration::copyRegistrationFile(f.app(), path, 3);
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("start"));
    EXPECT_EQ(f.os().calls[0].program, QStringLiteral("/usr/bin/k3b"));
    EXPECT_EQ(f.os().calls[0].arguments, (QStringList{QStringLiteral("--data"), path}));

    f.os().calls.clear();
    f.os().windows = true;
    registration::copyRegistrationFile(f.app(), path, 3);
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].program, QStringLiteral("imgburn.exe"));
    const QStringList& a = f.os().calls[0].arguments;
    EXPECT_EQ(a.mid(0, 5), (QStringList{"/mode", "build", "/buildmode", "device", "/src"}));
    EXPECT_EQ(a[5], QDir::toNativeSeparators(path));
    EXPECT_EQ(a.mid(6), (QStringList{"/start", "/eject", "yes", "/portable", "/overwrite", "yes", "/verify",
                                     "yes", "/volumelabel", "hub", "/closesuccess", "/waitformedia"}));

    f.os().calls.clear();
    f.os().windows = false;
    f.os().programsOnPath.clear();
    registration::copyRegistrationFile(f.app(), path, 3);
    EXPECT_TRUE(f.os().calls.empty());
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].contains(QStringLiteral("nije instaliran program za snimanje")));
}

}  // namespace
