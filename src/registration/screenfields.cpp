#include "registration/screenfields.h"

#include "app/app.h"
#include "app/environment.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace registration {

QLineEdit* boundDateField(app::App& app, const QString& setting, QWidget* owner)
{
    auto* field = new QLineEdit(owner);
    field->setObjectName(setting);
    field->setInputMask(QStringLiteral("99/99/9999"));
    field->setText(app::formatDate(app.settings.date(setting)));
    QObject::connect(field, &QLineEdit::textChanged, owner, [&app, setting, field] {
        if (QString(field->text()).remove(QLatin1Char('/')).trimmed().isEmpty()) {
            app.settings.set(setting, QDate());
            return;
        }
        bool ok = false;
        const QDate d = app::parseDate(field->text(), &ok);
        if (ok && d.isValid())
            app.settings.set(setting, d);
    });
    return field;
}

QLineEdit* boundTextField(app::App& app, const QString& setting, int width, QWidget* owner)
{
    auto* field = new QLineEdit(app.settings.text(setting), owner);
    field->setObjectName(setting);
    field->setMaxLength(width);
    QObject::connect(field, &QLineEdit::textChanged, owner,
                     [&app, setting](const QString& t) { app.settings.set(setting, t); });
    return field;
}

}  // namespace registration
