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

struct RegistrationPrints : ::testing::Test {
    TestFolder f;
    School school;
    void SetUp() override
    {
        f.start();
        school.fill(f);
    }
    store::Table& reg() { return f.table(QStringLiteral("cov1")); }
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
        reg().setFilter(QStringLiteral("odd"), [](const store::Row& r) {
            return r.text(QStringLiteral("scov")) == QLatin1String("2");
        });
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
    EXPECT_EQ(page.count(QStringLiteral("<P CLASS=\"breakhere\">")), 2) << "three classes: '', 1.A, 1.B";
}

TEST_F(RegistrationPrints, TheLetterCarriesTheCountRightAlignedInTenCharacters)
{
    f.app().settings.set(QStringLiteral("kormin1"), QStringLiteral("Ministarstvo znanosti,"));
    f.app().settings.set(QStringLiteral("kormin2"), txt("obrazovanja i športa"));
    f.app().settings.set(QStringLiteral("kormin3"), QStringLiteral("Zagreb, Donje Svetice 38"));
    const QString path = registration::writeCoverLetter(f.app(), 12);
    EXPECT_TRUE(sameAsGolden(path, QStringLiteral("registration/golden/popratni_dopis.html")));
    EXPECT_TRUE(
        testing_support::readFile(path).contains("<td width=33% align=\"center\"><b>        12</b></td>"));
}

}  // namespace
