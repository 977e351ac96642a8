// The registry's buttons on the settings screen: the class import of the page "razredi" and the
// comparison of the page "veze", whose status text follows the lines while the screen keeps
// painting.
#include <gtest/gtest.h>

#include "registryfixture.h"

#include "app/app.h"
#include "settings/settingsscreen.h"
#include "shell/screens.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using registry_test::cp1250;
using registry_test::writeExport;
using testing_support::TestFolder;

// Finds a button by its object name; the result is null when the screen has no push button of that
// name.
QPushButton* button(QWidget& screen, const char* name)
{
    return screen.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(RegistryButtons, WithoutLinksTheyStayDisabled)
{
    TestFolder f;
    f.start();
    // The screen gets no links here, unlike in the tests below. The buttons must still exist, but
    // with nothing to call they stay disabled.
    settings::SettingsScreen screen(f.app());
    for (const char* name : {"import1", "import2", "compare1", "compare2"}) {
        ASSERT_NE(button(screen, name), nullptr) << name;
        EXPECT_FALSE(button(screen, name)->isEnabled()) << name;
    }
}

TEST(RegistryButtons, ClassImportFromThePageRazrediTakesTheCurrentRowsClass)
{
    TestFolder f;
    f.start();
    store::Table& classes = f.table(QStringLiteral("razredi"));
    classes.append({{QStringLiteral("razred"), QStringLiteral("1.A")}});
    // The file below has no class in it, so the imported pupils can only get theirs from the
    // current row. The second class is made current to tell this apart from simply taking the
    // first.
    const int second = classes.append({{QStringLiteral("razred"), QStringLiteral("3.C")}});
    classes.go(second);
    settings::SettingsScreen screen(f.app(), shell::settingsLinks());
    screen.pages()->setCurrentIndex(6);
    screen.show();
    // The answer is queued before the click, because the question for the file is asked while
    // click() is still running.
    f.ui().answer(writeExport(f, QStringLiteral("r.csv"),
                              cp1250(QStringLiteral("501;1;Kos;Ivo\r\n502;2;Kos;Eva\r\n"))));
    QPushButton* import2 = button(screen, "import2");
    // click() on a disabled button does nothing, so this is checked first to give a clear failure.
    ASSERT_TRUE(import2->isEnabled());
    import2->click();
    store::Table& reg = f.table(QStringLiteral("cov2"));
    EXPECT_EQ(reg.count(), 2);
    EXPECT_EQ(reg.count([](const store::Row& r) {
        return r.text(QStringLiteral("razred")) == QLatin1String("3.C");
    }),
              2);
    // The button with 2 in its name fills the second register and leaves the first alone.
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 0);
    EXPECT_TRUE(f.ui().messages().contains(QStringLiteral("Import završen.")));
}

TEST(RegistryButtons, ComparisonShowsTheLinesWhileTheScreenKeepsPainting)
{
    TestFolder f;
    f.start();
    // The heading contains tags on purpose: a label that guesses its format would show them as
    // bold text instead of the line as it stands in the file.
    QString text = QStringLiteral("Group1,<b>Razred</b>\r\n");
    for (int i = 1; i <= 3000; ++i)
        text += QStringLiteral("%1,1,a,,Ime%1,Prezime\r\n").arg(i);
    f.ui().answer(writeExport(f, QStringLiteral("e.csv"), cp1250(text)));
    settings::SettingsScreen screen(f.app(), shell::settingsLinks());
    screen.pages()->setCurrentIndex(2);
    screen.show();
    auto* status = screen.findChild<QLabel*>(QStringLiteral("status"));
    auto* bar = screen.findChild<QProgressBar*>(QStringLiteral("progress"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(bar, nullptr);

    // Runs inside the comparison, when it first lets events through.
    QString seen;
    // Both start with the value opposite to the expected one, so the test fails if the timer does
    // not fire during the comparison.
    bool enabledMeanwhile = true, barMeanwhile = false;
    QTimer::singleShot(0, &screen, [&] {
        seen = status->text();
        enabledMeanwhile = screen.isEnabled();
        barMeanwhile = bar->isVisible();
    });
    // The click returns only when the comparison has ended. The timer can therefore fire only if
    // the comparison processes events itself, and the checks of the label and the bar below see
    // the final state.
    button(screen, "compare1")->click();

    EXPECT_EQ(seen, QStringLiteral("Group1,<b>Razred</b>"));
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    // A disabled screen takes no clicks, so no second comparison can be started from it while
    // events are let through.
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(barMeanwhile);
    // The status line ends with what the comparison did, as the command prints it.
    EXPECT_EQ(status->text().toStdString(),
              "dodano učenika: 3000, promijenjeno učenika: 0, preskočeno redaka: 1");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(screen.isEnabled());
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 3000);
    EXPECT_EQ(f.table(QStringLiteral("razredi")).count(), 1);  // "1.a" added to the empty list
    EXPECT_FALSE(f.app().settings.text(QStringLiteral("korpathplista1")).isEmpty());
}

}  // namespace
