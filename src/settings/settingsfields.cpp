/*
 * Builds input widgets tied to one named setting each: the stored value is put into the widget
 * first and the change signal is connected after that, so building a page writes nothing back.
 * From then on an edit goes straight into the Settings object, which the handlers hold by
 * reference and which must therefore outlive the widgets. The browse buttons only change the text
 * of their line edit and rely on that same signal to reach the setting.
 */
#include "settings/settingsfields.h"

#include "app/amountfield.h"
#include "app/app.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace settings {
namespace {

// Selects the text after the focus has arrived: a mouse click that gave the focus would otherwise
// place the cursor over the selection.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // The line edit is also the timer's context object, so the pending selection is
            // dropped if the field is deleted before the event loop gets to it.
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                QTimer::singleShot(0, spin, &QAbstractSpinBox::selectAll);
        }
        // The event is only observed; returning true would swallow it and the field would not
        // handle its own focus.
        return false;
    }
};

QWidget* withBrowse(QLineEdit* edit, const QString& name, QWidget* parent,
                    const std::function<QString()>& choose)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The edit comes in as a child of the page and moves into the row, so hiding or deleting the
    // row takes the edit and its button together.
    edit->setParent(row);
    layout->addWidget(edit, 1);
    auto* browse = new QPushButton(QStringLiteral("browse"), row);
    browse->setObjectName(name + QStringLiteral("_browse"));
    layout->addWidget(browse);
    QObject::connect(browse, &QPushButton::clicked, edit, [edit, choose] {
        const QString chosen = choose();
        if (!chosen.isEmpty())
            edit->setText(QDir::toNativeSeparators(chosen));  // the binding passes it to the setting
    });
    return row;
}

// Where a chooser starts: the folder of the current path when it exists.
QString startFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    const QFileInfo info(path.trimmed());
    if (info.isDir())
        return info.absoluteFilePath();
    // For a file the folder part counts, whether or not the file exists: /data/old/list.txt gives
    // /data/old if that folder exists, otherwise an empty string.
    return info.absoluteDir().exists() ? info.absolutePath() : QString();
}

}  // namespace

// The filter is a child of the field and is deleted with it.
void selectOnEntry(QWidget* field) { field->installEventFilter(new SelectOnEntry(field)); }

QLineEdit* boundText(app::Settings& settings, const QString& name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // The limit is already set here, so a longer stored text is cut in the field; the setting
    // keeps its full text until the first edit, which then stores the shortened one.
    edit->setText(settings.text(name));
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [&settings, name](const QString& text) { settings.set(name, text); });
    return edit;
}

QLineEdit* boundSecret(app::Settings& settings, const QString& name, int maxLength, QWidget* parent)
{
    QLineEdit* edit = boundText(settings, name, maxLength, parent);
    edit->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's own mask character is.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    selectOnEntry(edit);
    return edit;
}

app::AmountField* boundAmount(app::App& app, const QString& name, QWidget* parent)
{
    auto* field = new app::AmountField(app, 999999999, parent);  // the mask 9,999,999.99
    field->setObjectName(name);
    field->setValue(app.settings.number(name));
    app::Settings& settings = app.settings;
    QObject::connect(field, &app::AmountField::valueChanged, field,
                     [&settings, name](double value) { settings.set(name, value); });
    return field;
}

QWidget* boundOptions(app::Settings& settings, const QString& name, const QStringList& captions,
                      QWidget* parent, bool vertical)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(box);
    const int current = settings.integer(name);
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], box);
        option->setObjectName(name + QLatin1Char('_') + QString::number(i + 1));
        // Ids count from 1: with three captions a stored 2 checks captions[1], and a stored 0 or 4
        // leaves them all unchecked.
        option->setChecked(current == i + 1);
        group->addButton(option, i + 1);
        layout->addWidget(option);
    }
    layout->addStretch();
    QObject::connect(group, &QButtonGroup::idClicked, box,
                     [&settings, name](int id) { settings.set(name, id); });
    return box;
}

QWidget* boundPath(app::App& app, const QString& name, QWidget* parent)
{
    QLineEdit* edit = boundText(app.settings, name, 0, parent);
    // The text is read at the click, so the chooser starts from what the field holds then, typed
    // or stored.
    return withBrowse(edit, name, parent, [&app, edit] {
        return app.ui().openFile(QString(), startFolder(edit->text()), QString());
    });
}

QWidget* boundFolder(app::App& app, const QString& name, QWidget* parent)
{
    QLineEdit* edit = boundText(app.settings, name, 0, parent);
    return withBrowse(edit, name, parent,
                      [&app, edit] { return app.ui().chooseFolder(QString(), startFolder(edit->text())); });
}

}  // namespace settings
