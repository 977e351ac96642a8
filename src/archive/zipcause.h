#pragma once
// libzip's error in the program's words: the cause in Croatian where the system named one (a full
// disk, a read-only folder), libzip's own text in brackets after it.

#include <QString>

struct zip_error;

namespace archive {

QString zipErrorText(zip_error* error);

}  // namespace archive
