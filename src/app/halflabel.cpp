/*
 * Builds a bold label from the half's months text; the parent given owns it, otherwise the caller
 * must delete it.
 */
#include "app/halflabel.h"

#include <QLabel>

namespace app {

QString halfOfYearText(app::Half half) { return halfYear(half).monthsText; }

QLabel* halfOfYearLabel(app::Half half, QWidget* parent)
{
    auto* label = new QLabel(halfOfYearText(half), parent);
    label->setObjectName(QStringLiteral("razdoblje"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace app
