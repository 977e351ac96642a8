// The days entry lists duivjp1.html and duivjp2.html, compared byte for byte with golden pages.
#include <gtest/gtest.h>

#include "pupilscreens.h"
#include "schoolheader.h"

#include "pupils/daysentrylist.h"
#include "pupils/pupillist.h"
#include "pupils/pupilrecords.h"

#include "app/cp1250.h"

#include <QFile>
#include <QRegularExpression>

using namespace pupils_test;
using testing_support::sameAsGolden;
using testing_support::TestFolder;

namespace {

// Builds small pupil registers, has the days entry list written from them and checks the page in
// two ways: its blocks and rows as text, and its bytes against a golden page. The fixture sets the
// school header, year and line setting before each test, since the golden pages depend on them.
// The first half of the year reads register cov1 and writes duivjp1.html, the second reads cov2
// and writes duivjp2.html. Most tests call the writer directly; the last goes through the button
// of the pupil list.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

// What a days entry list shows, in its order: each block's class, then its rows as "code first
// surname" (the padding of the stored widths taken away); the page is read as the user gets it.
QStringList listed(const QString& page)
{
    QFile file(page);
    // The failure comes back as an entry of the list, so a comparison shows the missing page
    // instead of an empty result.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no page ") + page};
    const QString text = app::cp1250::decode(file.readAll());
    // One pattern with two branches: a class heading right before its table, or a pupil's row.
    // Matching both in one pass keeps the order of the page, so each class comes before its own
    // rows.
    static const QRegularExpression item(QStringLiteral(
        R"(SIZE=3><B>([^<]*)</B></FONT><BR>\r\n<TABLE|<TD ALIGN=LEFT>([^<]*)</TD>\r\n<TD ALIGN=LEFT><B>([^<]*)</B>)"));
    QStringList out;
    for (const QRegularExpressionMatch& m : item.globalMatch(text)) {
        // A match of the row branch leaves group 1 empty, which tells the two apart. simplified()
        // trims the ends and makes one blank of each run of them, which removes the padding.
        const QString entry = m.capturedLength(1) > 0 ? m.captured(1) : m.captured(2) + u' ' + m.captured(3);
        out << entry.simplified();
    }
    return out;
}

struct DaysEntryListTest : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        // The folder has to be started before the settings and registers below are used.
        f.start();
        f.ui().clear();
        app::Settings& s = f.app().settings;
        // The quotes and the ampersand have a meaning in HTML, so the golden pages also fix how
        // the header writes them.
        testing_support::setSchoolHeader(s, {.name = QStringLiteral("Strukovna škola \"Kvarner\" & partneri"),
                                             .street = QStringLiteral("Ulica Ružica 12"),
                                             .postal = QStringLiteral("51000 Rijeka")});
        s.set(QStringLiteral("korgodina"), QStringLiteral("2026"));
        s.set(QStringLiteral("korcrte"), 1);
    }
    // The two flags go into the fields selekt and statuscov. A pupil works unless told otherwise,
    // so a call names the second one just to have the pupil hidden by the filter.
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
    // Added as 3, 1, 12 so that the order of entry differs from the expected one: with codes
    // descending, 12 comes before 1 within class 1.A.
    pupil(cov1, "3", "Ana", "Horvat", "2.B", true);
    pupil(cov1, "1", "Đuro", "Šarić", "1.A", true);
    pupil(cov1, "12", "Luka", "Babić", "1.A", true);
    pupil(cov1, "4", "Ivo", "Ivić", "1.A", false);         // not selected
    pupil(cov1, "5", "Tea", "Tomić", "3.C", false);        // a class without a selected pupil
    pupil(cov1, "7", "Mia", "Mi<ić", "1.A", true, false);  // hidden by the display filter
    pupil(cov1, "8", "Eva", "Obrisana", "4.D", true);
    store::Table& reg = f.table(cov1);
    // Deleted after being added, so the record was really in the register; being selected must not
    // bring it back into the list.
    reg.remove(reg.findEqual(QStringLiteral("scov"), QStringLiteral("8")), f.app().today());
    store::setRegisterOrder(reg, store::RegisterOrder::ByCodeDescending, 1);  // by code, descending
    pupils::applyDisplayFilter(reg, 2);

    const QString page = pupils::writeDaysEntryList(f.app(), app::Half::First);
    EXPECT_EQ(page, f.path(QStringLiteral("duivjp1.html")));
    // Ivić is not selected, Tomić's class has nobody selected, Mi<ić is hidden and Obrisana deleted.
    EXPECT_EQ(listed(page), (QStringList{QStringLiteral("1.A"), QStringLiteral("12 Luka Babić"),
                                         QStringLiteral("1 Đuro Šarić"), QStringLiteral("2.B"),
                                         QStringLiteral("3 Ana Horvat")}));
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("pupils/golden/duivjp1.html")));
    // Asserted, since the lines below index the first call; exactly one also means that the page
    // is opened once.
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
    // Same class and also selected, so nothing but the register keeps this pupil out of the block.
    pupil(cov1, "22", "Ivan", "Prvi", "3.A", true);  // the other register
    const QString page = pupils::writeDaysEntryList(f.app(), app::Half::Second);
    EXPECT_EQ(listed(page), (QStringList{QStringLiteral("3.A"), QStringLiteral("20 Sara Perić"),
                                         QStringLiteral("21 Josip Jurić")}));
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("pupils/golden/duivjp2.html")));
}

TEST_F(DaysEntryListTest, NoSelectedPupilGivesTheHeadWithoutABlock)
{
    pupil(cov1, "1", "Ana", "Horvat", "1.A", false);
    const QString page = pupils::writeDaysEntryList(f.app(), app::Half::First);
    // An unreadable page would give one entry, so an empty list also shows that the page was
    // there.
    EXPECT_EQ(listed(page), QStringList());
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("pupils/golden/duivjp_empty.html")));
}

TEST_F(DaysEntryListTest, TheListButtonWritesThePageOfItsRegister)
{
    // The same pupils and line setting as in the direct test of the second half, because the
    // result is held against the same golden page.
    pupil(cov2, "20", "Sara", "Perić", "3.A", true);
    pupil(cov2, "21", "Josip", "Jurić", "3.A", true);
    f.addPupil(cov1, QStringLiteral("22"), QStringLiteral("Ivan"), QStringLiteral("Prvi"),
               QStringLiteral("3.A"), {{QStringLiteral("selekt"), true}});
    f.app().settings.set(QStringLiteral("korcrte"), 5);
    pupils::PupilList list(f.app(), app::Half::Second);
    list.show();
    // The button is found by its caption, so a changed caption breaks this test.
    QTest::mouseClick(list.button(QStringLiteral("lista za upis broja dana")), Qt::LeftButton);
    EXPECT_TRUE(
        sameAsGolden(f.path(QStringLiteral("duivjp2.html")), QStringLiteral("pupils/golden/duivjp2.html")));
    // The list was opened for the second half, so the page of the first must not appear.
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("duivjp1.html"))));
    EXPECT_TRUE(f.ui().messages().isEmpty()) << f.ui().messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
