#pragma once
// What the screen tests of the pupil register share besides the typing and clicking of the test
// support.

#include "testfolder.h"
#include "typing.h"

#include <QLineEdit>

namespace pupils_test {

using testing_support::click;
using testing_support::type;
using testing_support::WhenModal;

inline QLineEdit* lineOf(QWidget* dialog, const QString& name) { return dialog->findChild<QLineEdit*>(name); }

}  // namespace pupils_test
