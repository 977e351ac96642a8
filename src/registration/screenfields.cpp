/*
 * Makes entry fields that load a setting when created and write later changes back through a
 * signal connection, which ends with the owner widget.
 */
#include "registration/screenfields.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/datefield.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace registration {

app::DateField* boundDateField(app::App& app, const QString& setting, QWidget* owner)
{
    auto* field = new app::DateField(app, owner);
    field->setObjectName(setting);
    // Set before the connection is made, so loading the date does not write it back.
    field->setDate(app.settings.date(setting));
    QObject::connect(field, &app::DateField::dateChanged, owner,
                     app::guarded(app, QStringLiteral("datum.") + setting + QLatin1Char('.'),
                                  [&app, setting](const QDate& d) { app.settings.set(setting, d); }));
    return field;
}

QLineEdit* boundTextField(app::App& app, const QString& setting, int width, QWidget* owner)
{
    auto* field = new QLineEdit(app.settings.text(setting), owner);
    field->setObjectName(setting);
    // A stored text longer than width is cut in the field only; the setting keeps it whole until
    // the next edit, because the connection follows.
    field->setMaxLength(width);
    QObject::connect(field, &QLineEdit::textChanged, owner,
                     [&app, setting](const QString& t) { app.settings.set(setting, t); });
    return field;
}

}  // namespace registration
