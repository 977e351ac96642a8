// The program's own question with several options, as the user answers it: a click on an option
// gives its index, Esc gives no choice.
#include <gtest/gtest.h>

#include "app/interaction.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs answer on the dialog once it is up.
void whenShown(const std::function<void(QDialog&)>& answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        answer(*dialog);
    });
}

TEST(QtChoose, AClickGivesTheOptionsIndexAndEscNone)
{
    app::QtInteraction ui;
    const QStringList options{QStringLiteral("Nova škola u ovoj mapi"),
                              QStringLiteral("Otvori drugu mapu..."), QStringLiteral("Ogledna škola"),
                              QStringLiteral("Završi")};
    QString seen;
    whenShown([&](QDialog& dialog) {
        seen = dialog.windowTitle();
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == options[2])
                b->click();
    });
    EXPECT_EQ(ui.choose(QStringLiteral("Što želite?"), QStringLiteral("Veskora: radna mapa"), options), 2);
    EXPECT_EQ(seen, QStringLiteral("Veskora: radna mapa"));

    whenShown([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(ui.choose(QStringLiteral("Što želite?"), QString(), options), -1);
}

}  // namespace
