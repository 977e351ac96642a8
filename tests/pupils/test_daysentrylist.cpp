// The days entry lists duivjp1.html and duivjp2.html, compared byte for byte with golden pages.
#include <gtest/gtest.h>

#include "pupilscreens.h"

#include "pupils/daysentrylist.h"
#include "pupils/pupillist.h"
#include "pupils/pupilrecords.h"

using namespace pupils_test;
using testing_support::sameAsGolden;
using testing_support::TestFolder;

namespace {

const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

struct DaysEntryListTest : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.ui().clear();
        app::Settings& s = f.app().settings;
        s.set(QStringLiteral("korime1"), QStringLiteral("Strukovna škola \"Kvarner\" & partneri"));
        s.set(QStringLiteral("korime2a"), QStringLiteral("Ulica Ružica 12"));
        s.set(QStringLiteral("korime2b"), QStringLiteral("51000 Rijeka"));
        s.set(QStringLiteral("korgodina"), QStringLiteral("2026"));
        s.set(QStringLiteral("korcrte"), 1);
    }
    void pupil(const QString& reg, const char* code, const char* first, const char* surname, const char* cls,
               bool selected, bool works = true)
    {
        f.addPupil(reg, QString::fromUtf8(code), QString::fromUtf8(first), QString::fromUtf8(surname),
                   QString::fromUtf8(cls),
                   {{QStringLiteral("selekt"), selected}, {QStringLiteral("statuscov"), works}});
    }
};

TEST_F(DaysEntryListTest, FirstHalfHasABlockPerClassOfTheSelectedPupilsInRegisterOrder)
{
    pupil(cov1, "3", "Ana", "Horvat", "2.B", true);
    pupil(cov1, "1", "Đuro", "Šarić", "1.A", true);
    pupil(cov1, "12", "Luka", "Babić", "1.A", true);
    pupil(cov1, "4", "Ivo", "Ivić", "1.A", false);         // not selected
    pupil(cov1, "5", "Tea", "Tomić", "3.C", false);        // a class without a selected pupil
    pupil(cov1, "7", "Mia", "Mi<ić", "1.A", true, false);  // hidden by the display filter
    pupil(cov1, "8", "Eva", "Obrisana", "4.D", true);
    store::Table& reg = f.table(cov1);
    reg.remove(reg.findEqual(QStringLiteral("scov"), QStringLiteral("8")), f.app().today());
    store::setRegisterOrder(reg, store::RegisterOrder::ByCodeDescending, 1);  // by code, descending
    pupils::applyDisplayFilter(reg, 2);

    const QString page = pupils::writeDaysEntryList(f.app(), app::Half::First);
    EXPECT_EQ(page, f.path(QStringLiteral("duivjp1.html")));
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("pupils/golden/duivjp1.html")));
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("open"));
    EXPECT_EQ(f.os().calls[0].program, page);
    EXPECT_FALSE(f.os().calls[0].maximised) << "a normal window";
    ASSERT_NE(f.ui().last(QStringLiteral("flash")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("flash"))->text, QStringLiteral("Gotovo"));
}

TEST_F(DaysEntryListTest, SecondHalfHasFourMonthsAndATotal)
{
    f.app().settings.set(QStringLiteral("korcrte"), 5);
    pupil(cov2, "20", "Sara", "Perić", "3.A", true);
    pupil(cov2, "21", "Josip", "Jurić", "3.A", true);
    pupil(cov1, "22", "Ivan", "Prvi", "3.A", true);  // the other register
    EXPECT_TRUE(sameAsGolden(pupils::writeDaysEntryList(f.app(), app::Half::Second),
                             QStringLiteral("pupils/golden/duivjp2.html")));
}

TEST_F(DaysEntryListTest, NoSelectedPupilGivesTheHeadWithoutABlock)
{
    pupil(cov1, "1", "Ana", "Horvat", "1.A", false);
    EXPECT_TRUE(sameAsGolden(pupils::writeDaysEntryList(f.app(), app::Half::First),
                             QStringLiteral("pupils/golden/duivjp_empty.html")));
}

TEST_F(DaysEntryListTest, TheListButtonWritesThePageOfItsRegister)
{
    pupil(cov2, "20", "Sara", "Perić", "3.A", true);
    pupil(cov2, "21", "Josip", "Jurić", "3.A", true);
    f.addPupil(cov1, QStringLiteral("22"), QStringLiteral("Ivan"), QStringLiteral("Prvi"),
               QStringLiteral("3.A"), {{QStringLiteral("selekt"), true}});
    f.app().settings.set(QStringLiteral("korcrte"), 5);
    pupils::PupilList list(f.app(), app::Half::Second);
    list.show();
    QTest::mouseClick(list.button(QStringLiteral("lista za upis broja dana")), Qt::LeftButton);
    EXPECT_TRUE(
        sameAsGolden(f.path(QStringLiteral("duivjp2.html")), QStringLiteral("pupils/golden/duivjp2.html")));
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("duivjp1.html"))));
    EXPECT_TRUE(f.ui().messages().isEmpty()) << f.ui().messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
