/*
 * Keeps an amount in whole cents in two states: the one last committed and the one last announced
 * while typing. Keystrokes move only the second; leaving the field commits the text or restores
 * the first. Listeners hear of each change once, through valueChanged.
 */
#include "app/amountfield.h"

#include "app/app.h"
#include "app/environment.h"
#include "app/helpers.h"

#include <QTimer>

namespace app {

AmountField::AmountField(App& a, qint64 max, QWidget* parent) : QLineEdit(parent), app(a), maximum(max)
{
    setAlignment(Qt::AlignRight);
    setMaxLength(24);
    setText(amountTextCents(0));
    connect(this, &QLineEdit::textEdited, this, &AmountField::typed);
    connect(this, &QLineEdit::editingFinished, this, &AmountField::finished);
}

void AmountField::setCents(qint64 c)
{
    // Both move together, so no edit is pending afterwards; setText does not emit textEdited, so
    // typed() stays out of it.
    accepted = live = c;
    setText(amountTextCents(c));
}

void AmountField::setValue(double amount) { setCents(roundToCents(amount)); }

void AmountField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Selected on entry, after the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void AmountField::typed(const QString& text)
{
    const std::optional<qint64> read = readAmount(text);
    if (read && inRange(*read) && *read != live) {
        // accepted stays behind until the field is left: listeners must use the signal's argument,
        // as value() still gives the old amount.
        live = *read;
        emit valueChanged(double(live) / 100.0);
    }
}

void AmountField::finished()
{
    if (refusing)
        return;  // the message of a refusal took the focus
    const std::optional<qint64> read = readAmount(text());
    if (read && inRange(*read)) {
        // Compared with live, not accepted: an amount typed() already announced is not sent twice.
        const bool changed = *read != live;
        setCents(*read);
        if (changed)
            emit valueChanged(value());
        return;
    }
    const QString typedText = text().trimmed();
    refusing = true;
    // Taken before setCents levels the two. With maximum 10000 and accepted 5000, typing 200
    // leaves live at 2000, so 50.0 is emitted again.
    const bool typedAway = live != accepted;  // the setting followed the typing: it goes back too
    setCents(accepted);
    if (typedAway)
        emit valueChanged(value());
    app.ui().message(
        read ? QStringLiteral("Iznos %1 nije između 0,00 i %2.").arg(typedText, amountTextCents(maximum))
             : QStringLiteral("Neispravan iznos: %1").arg(typedText),
        QString(), Icon::Exclamation);
    refusing = false;
    setFocus();
    selectAll();
}

}  // namespace app
