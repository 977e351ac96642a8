#include "app/fieldadvance.h"

#include "app/datefield.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace app {
namespace {

// Lets a key reach the field first, then moves on when the field is full.
class FieldAdvance : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || inside)
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field || field->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().isEmpty() || !key->text().front().isPrint())
            return false;
        inside = true;
        QCoreApplication::sendEvent(field, event);
        inside = false;
        // A date field is full with its whole date, also typed as the digits alone.
        const auto* date = qobject_cast<DateField*>(field);
        const bool full = date ? date->typedWhole() && field->cursorPosition() >= field->text().size()
                               : field->cursorPosition() >= field->maxLength();
        if (field->hasFocus() && full) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &tab);
        }
        return true;
    }

private:
    bool inside = false;
};

FieldAdvance* advance = nullptr;

}  // namespace

void switchOnFieldAdvance()
{
    if (advance || !qApp)
        return;
    advance = new FieldAdvance(qApp);
    qApp->installEventFilter(advance);
}

bool fieldAdvanceOn() { return advance != nullptr; }

}  // namespace app
