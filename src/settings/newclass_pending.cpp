// TEMPORARY stand-in for noviraz1 until the classes screen lands; delete this file then.
// A plain dialog with the described behaviour, so the pupil list can be driven in its tests.
#include "settings/newclass.h"

#include "app/app.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace settings {

bool noviraz1(app::App& app, QWidget* parent, const QString& typed)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("noviraz1"));
    dialog.setWindowTitle(QStringLiteral("novi razred"));
    auto* field = new QLineEdit(typed, &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("X"), &dialog);
    auto* layout = new QHBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    bool added = false;
    store::Table& razredi = app.store.table(QStringLiteral("razredi"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        const QString text = field->text();
        if (text.trimmed().isEmpty())
            return;
        const QString wanted = text.trimmed().toUpper();
        if (razredi.find([&](const store::Row& r) { return r.text(QStringLiteral("razred")).trimmed().toUpper() == wanted; })) {
            app.ui().message(QStringLiteral("Razred već postoji."), QStringLiteral("razredi"));
            return;
        }
        razredi.append({{QStringLiteral("razred"), text}});
        added = true;
        dialog.accept();
    });
    dialog.exec();
    return added;
}

}  // namespace settings
