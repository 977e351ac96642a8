// The printed registration list and the cover letter, compared byte for byte with golden pages.

#include <gtest/gtest.h>

#include "registrationschool.h"

#include "registration/coverletter.h"
#include "registration/registrationlist.h"
#include "store/store.h"

using namespace registration_test;
using testing_support::sameAsGolden;
using testing_support::TestFolder;

namespace {

// Writes the registration list and the cover letter for a small sample school and compares the
// files with stored pages. The fixture starts the program in a test folder and then fills it with
// the pupils. The writers are handed little besides the application, so each test first puts the
// settings, the filter or the order of the register in place, then writes a page and reads the
// file at the path returned. The list also changes the register it reads, which the first test
// checks.
struct RegistrationPrints : ::testing::Test {
    TestFolder f;
    School school;
    void SetUp() override
    {
        f.start();
        school.fill(f);
    }
    store::Table& reg() { return f.table(QStringLiteral("cov1")); }
    // The stored setting and the live order of the register are set from the same number, so the
    // two cannot disagree within a test.
    void order(int korporedakcov)
    {
        f.app().settings.set(QStringLiteral("korporedakcov"), korporedakcov);
        store::setRegisterOrder(reg(), app::fromSetting<store::RegisterOrder>(korporedakcov), 1);
    }
    void set(const char* setting, int value) { f.app().settings.set(QString::fromLatin1(setting), value); }
};

TEST_F(RegistrationPrints, ListsByCodeOfTheActiveOrOfAllMarkedPupilsInBothNameOrders)
{
    const struct {
        const char* golden;
        int korcovradi, korimpr, korcrte;
    } cases[] = {
        {"popis_ucenika_aktivni.html", 1, 1, 1},
        {"popis_ucenika_svi.html", 2, 2, 5},  // Mia, inactive, as "- - -"; surname first; no border colour
    };
    for (const auto& c : cases) {
        order(1);
        set("korcovradi", c.korcovradi);
        set("korimpr", c.korimpr);
        set("korcrte", c.korcrte);
        // The register gets a filter on code 2 so that there is one for the list to drop.
        reg().setFilter(QStringLiteral("odd"), [](const store::Row& r) {
            return r.text(QStringLiteral("scov")) == QLatin1String("2");
        });
        // Starting on Tea gives the last check its meaning: the register can end on Ana only
        // because the list moved it.
        reg().go(school.tea);
        const QString path = registration::writeRegistrationList(f.app(), app::Half::First);
        EXPECT_TRUE(
            sameAsGolden(path, QStringLiteral("registration/golden/") + QString::fromLatin1(c.golden)))
            << c.golden;
        EXPECT_FALSE(reg().hasFilter()) << "the list leaves the register without a filter";
        EXPECT_EQ(reg().recno(), school.ana) << "at its first record";
    }
}

TEST_F(RegistrationPrints, InClassOrderEachClassOpensASectionAlsoTheEmptyClassOfTheFirstPupil)
{
    order(3);
    set("korcovradi", 2);
    const QString path = registration::writeRegistrationList(f.app(), app::Half::First);
    EXPECT_TRUE(sameAsGolden(path, QStringLiteral("registration/golden/popis_ucenika_razredi.html")));
    const QString page = QString::fromLatin1(testing_support::readFile(path));
    // A break stands between two sections and not before the first, so three classes give 3 - 1 =
    // 2 breaks.
    EXPECT_EQ(page.count(QStringLiteral("<P CLASS=\"breakhere\">")), 2) << "three classes: '', 1.A, 1.B";
}

// Names pasted from other programs: the list leaves control characters out and a line break
// stands as a blank, as in the registration file, so each name keeps to its cell's line.
TEST_F(RegistrationPrints, ControlCharactersAndLineBreaksOfANameNeverReachTheList)
{
    const QString before = QString::fromLatin1(
        testing_support::readFile(registration::writeRegistrationList(f.app(), app::Half::First)));
    // Escape, bell and null are dropped but the printable rest of the sequence stays, giving
    // Ba[2Jbic; the pair \r\n becomes one blank, giving An a.
    reg().replace(school.ana, {{QStringLiteral("prezcov"),
                                QStringLiteral("Ba\x1b[2Jb\x07") + QChar(0) + QStringLiteral("ic")},
                               {QStringLiteral("imecov"), QStringLiteral("An\r\na")}});
    const QByteArray page =
        testing_support::readFile(registration::writeRegistrationList(f.app(), app::Half::First));
    // The cast matters where char is signed: a letter such as 0xE6 would be negative there and
    // count as below 0x20.
    for (const char c : page)
        EXPECT_TRUE(c == '\r' || c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20)
            << "a control character " << int(c);
    EXPECT_TRUE(page.contains("An a")) << page.toStdString();
    EXPECT_TRUE(page.contains("Ba[2Jbic")) << page.toStdString();
    EXPECT_EQ(QString::fromLatin1(page).count(QStringLiteral("\r\n")), before.count(QStringLiteral("\r\n")))
        << "no name adds a line";
}

TEST_F(RegistrationPrints, TheLetterCarriesTheCountRightAlignedInTenCharacters)
{
    f.app().settings.set(QStringLiteral("kormin1"), QStringLiteral("Ministarstvo znanosti,"));
    f.app().settings.set(QStringLiteral("kormin2"), txt("obrazovanja i športa"));
    f.app().settings.set(QStringLiteral("kormin3"), QStringLiteral("Zagreb, Donje Svetice 38"));
    const QString path = registration::writeCoverLetter(f.app(), 12);
    EXPECT_TRUE(sameAsGolden(path, QStringLiteral("registration/golden/popratni_dopis.html")));
    // The two digits of 12 are padded with eight blanks on the left.
    EXPECT_TRUE(
        testing_support::readFile(path).contains("<td width=33% align=\"center\"><b>        12</b></td>"));
}

}  // namespace
