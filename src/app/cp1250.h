#pragma once
// The windows-1250 code page, one table in one place: files of the program and of the registry
// are in it. Characters it lacks become '?'.

#include <QByteArray>
#include <QString>

namespace app::cp1250 {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The byte of one character, '?' when the code page lacks it.
unsigned char byte(QChar c);
bool has(QChar c);

}  // namespace app::cp1250
