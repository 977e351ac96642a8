// TEMPORARY stand-in until the real Qt interaction lands (stopu dialog, time-outs, flashes).
// Delete this file when qtinteraction.cpp exists.
#include "app/interaction.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace app {

// A modal window comes first, so that a new box opens above the dialog already waiting for the
// user. The result is null when no window of the program is active, and the box then has no
// parent.
QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

void QtInteraction::message(const QString& text, const QString& title, Icon, int)
{
    QMessageBox::information(dialogParent(), title, text);
}
// No is the default button, so pressing Enter at once declines; only a click on Yes, or choosing
// it by key, gives true.
bool QtInteraction::question(const QString& text, const QString& title, Icon)
{
    return QMessageBox::question(dialogParent(), title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
// The answer is a text, not a bool: Yes gives "Da", and any other way of ending the box gives "X".
QString QtInteraction::stopu(const QString& q)
{
    return QMessageBox::question(dialogParent(), QStringLiteral("?"), q) == QMessageBox::Yes ? QStringLiteral("Da")
                                                                                          : QStringLiteral("X");
}
// An empty string means that the user cancelled; the same holds for the two choosers below.
QString QtInteraction::openFile(const QString& c, const QString& f, const QString& filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), c, f, filter);
}
QString QtInteraction::saveFile(const QString& c, const QString& p, const QString& filter)
{
    return QFileDialog::getSaveFileName(dialogParent(), c, p, filter);
}
QString QtInteraction::chooseFolder(const QString& c, const QString& f)
{
    return QFileDialog::getExistingDirectory(dialogParent(), c, f);
}
std::optional<QColor> QtInteraction::chooseColour(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, dialogParent());
    // The colour dialog reports a cancel as an invalid colour, which becomes nullopt here, so a
    // caller can tell it from a chosen colour, black included.
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}
QString QtInteraction::choosePrinter() { return {}; }
void QtInteraction::flash(const QString&, int) {}

}  // namespace app
