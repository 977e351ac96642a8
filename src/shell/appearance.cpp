/*
 * Gives the running QApplication Croatian Qt texts, the window icon and the focus style; the
 * translator is static because Qt keeps only a pointer to it, and a loaded translator or a
 * FocusStyle already in place is not installed again.
 */
#include "shell/appearance.h"

#include "app/focusstyle.h"
#include "app/programicon.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace shell {

void setUpAppearance()
{
    static QTranslator qtHr;
    if (qtHr.isEmpty()
        && qtHr.load(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtHr);
    QApplication::setWindowIcon(app::programIcon());
    if (!qobject_cast<app::FocusStyle*>(QApplication::style()))
        QApplication::setStyle(new app::FocusStyle);
}

}  // namespace shell
