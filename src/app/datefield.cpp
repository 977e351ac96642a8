#include "app/datefield.h"

#include "app/app.h"
#include "app/environment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

namespace app {

DateField::DateField(App& a, QWidget* parent) : QLineEdit(parent), app(a)
{
    setMaxLength(10);
    connect(this, &QLineEdit::editingFinished, this, &DateField::finished);
}

void DateField::setDate(const QDate& d)
{
    accepted = d.isValid() ? d : QDate();
    setText(formatDate(accepted));
}

bool DateField::typedWhole() const
{
    const QString t = text();
    if (t.size() >= maxLength())
        return true;
    return t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

void DateField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Selected on entry, after the click that gave the focus has placed the cursor: a date typed
    // replaces the one shown.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    // Enter reads the date before the screen moves on; a refused one keeps the cursor here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        refused = false;
        if (!commit()) {
            event->accept();
            return;
        }
    }
    refused = false;
    QLineEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    refused = false;
    // The window, not the field, is left (the screen closes, a message or another program comes
    // up): the date waits to be read until the field is left or the screen's confirm acts.
    windowLeft = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);  // reads the date, and may refuse it
    windowLeft = false;
}

namespace {
const char* const cancelsScreen = "cancelsScreen";
}

void markCancelButton(QWidget* button) { button->setProperty(cancelsScreen, true); }

void DateField::finished()
{
    // Not while the message of a refusal has the focus, nor as the window is left or the field
    // is left for "X": a date typed and not confirmed goes with a screen closed by Esc or "X".
    const QWidget* next = QApplication::focusWidget();
    const bool toCancel = next && next != this && next->property(cancelsScreen).toBool();
    if (!refusing && !windowLeft && !toCancel && isVisible())
        commit();
}

bool DateField::commit()
{
    if (refused) {
        refused = false;
        return false;
    }
    if (text() == formatDate(accepted))
        return true;
    bool ok = false;
    const QDate read = parseDate(text(), &ok);
    if (ok) {
        const bool changed = read != accepted;
        setDate(read);
        if (changed)
            emit dateChanged(accepted);
        return true;
    }
    const QString typed = text().trimmed();
    refusing = true;
    setDate(accepted);
    app.ui().message(QStringLiteral("Neispravan datum: %1").arg(typed), QString(), Icon::Exclamation);
    refusing = false;
    refused = true;
    setFocus();
    selectAll();
    return false;
}

bool commitDateFields(const QWidget* screen)
{
    bool all = true;
    for (DateField* field : screen->findChildren<DateField*>())
        all = field->commit() && all;
    return all;
}

}  // namespace app
