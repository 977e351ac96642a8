#include "app/halflabel.h"

#include <QLabel>

namespace app {

QString halfOfYearText(int half)
{
    return half == 2 ? QStringLiteral("9-12 mj. (rujan – prosinac)") : QStringLiteral("1-8 mj. (siječanj – kolovoz)");
}

QLabel* halfOfYearLabel(int half, QWidget* parent)
{
    auto* label = new QLabel(halfOfYearText(half), parent);
    label->setObjectName(QStringLiteral("razdoblje"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace app
