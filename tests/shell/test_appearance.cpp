// What every window of the program shares once the program has set itself up: the icon, the style
// that draws the keyboard focus, and Qt's own buttons in Croatian.
#include <gtest/gtest.h>

#include "app/focusstyle.h"
#include "shell/appearance.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

TEST(Appearance, EveryWindowHasTheIconTheFocusStyleAndCroatianQtButtons)
{
    shell::setUpAppearance();
    shell::setUpAppearance();  // a second call changes nothing
    QDialog dialog;
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(256, 256)));
    EXPECT_NE(qobject_cast<app::FocusStyle*>(dialog.style()), nullptr);
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes, &dialog);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Odustani"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Da"));
}

}  // namespace
