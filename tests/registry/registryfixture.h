#pragma once
// Small export files written in the test's working folder, and a look at one pupil.

#include "testfolder.h"

#include "app/cp1250.h"

#include <QFile>
#include <QStringEncoder>

namespace registry_test {

// Writes the text as the registry does, in windows-1250 (raw bytes pass as they are).
inline QString writeExport(testing_support::TestFolder& f, const QString& name, const QByteArray& bytes)
{
    const QString path = f.path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Windows-1250 through Qt's own encoder (ICU), apart from the program's; Qt for Windows without
// ICU knows no such encoder, and there the program's table serves.
inline QByteArray cp1250(const QString& text)
{
    QStringEncoder enc("windows-1250");
    return enc.isValid() ? QByteArray(enc.encode(text)) : app::cp1250::encode(text);
}

// The live pupil of the register with the code, as a record view; fails the test when missing.
inline store::Row pupil(testing_support::TestFolder& f, const QString& reg, const QString& code)
{
    store::Table& t = f.table(reg);
    t.clearFilter();
    const int r = t.findEqual(QStringLiteral("scov"), code);
    EXPECT_NE(r, 0) << "no pupil " << code.toStdString() << " in " << reg.toStdString();
    return t.row(r == 0 ? 1 : r);
}

}  // namespace registry_test
