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

QButtonGroup* boundOptions(app::App& app, const QString& setting, const QString& title, const QStringList& captions,
                           QWidget* owner, QBoxLayout* into)
{
    auto* frame = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    group->setObjectName(setting);
    const int current = app.settings.integer(setting);
    for (int n = 1; n <= captions.size(); ++n) {
        auto* option = new QRadioButton(captions[n - 1], frame);
        option->setChecked(n == current);
        group->addButton(option, n);
        layout->addWidget(option);
    }
    QObject::connect(group, &QButtonGroup::idClicked, owner, [&app, setting](int n) { app.settings.set(setting, n); });
    into->addWidget(frame);
    return group;
}

QPushButton* addButton(QWidget* owner, QBoxLayout* into, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

}  // namespace registration
