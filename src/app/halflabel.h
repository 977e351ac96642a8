#pragma once
// The label that tells the twin screens of the two halves of the year apart, while their captions
// stay the same: months 1 to 8 or months 9 to 12.

#include "app/halfyear.h"

#include <QString>

class QLabel;
class QWidget;

namespace app {

QString halfOfYearText(app::Half half);
QLabel* halfOfYearLabel(app::Half half, QWidget* parent);

}  // namespace app
