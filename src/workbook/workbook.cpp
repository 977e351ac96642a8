/*
 * Picks the way to fill a workbook from the file's leading bytes: a zip archive is edited in
 * memory and then replaced, an OLE file named .xls goes through LibreOffice, and anything else is
 * refused with an error. The file is read whole before either route writes to it.
 */
#include "workbook/workbook.h"

#include "platform/platform.h"
#include "workbook/workbookconvert.h"
#include "workbook/workbookpackage.h"
#include "workbook/workbooksheet.h"

#include <QFileInfo>
#include <QStringList>

namespace workbook {

OfficeConverter findOfficeConverter(const platform::Platform& os)
{
    OfficeConverter office;
    office.program = os.findProgram(QStringLiteral("soffice"));
    // The search path wins; the usual folders are tried in order up to the first hit. With no hit
    // the program stays empty, which matters only once an old .xls has to be converted.
    if (office.program.isEmpty() && os.isWindows()) {
        QStringList folders;
        if (const QString installed = os.specialFolder(platform::Folder::ProgramFiles); !installed.isEmpty())
            folders << installed;
        folders << QStringLiteral("C:/Program Files") << QStringLiteral("C:/Program Files (x86)");
        for (const QString& folder : folders) {
            const QString candidate = folder + QStringLiteral("/LibreOffice/program/soffice.exe");
            if (QFileInfo(candidate).isFile()) {
                office.program = candidate;
                break;
            }
        }
    }
    return office;
}

void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, platform::Platform& os)
{
    fillWorkbook(path, lines, findOfficeConverter(os), os);
}

void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, const OfficeConverter& office,
                  platform::Platform& os)
{
    using namespace detail;
    const QFileInfo info(path);
    if (!info.exists())
        cannotOpen(path, QStringLiteral("datoteka ne postoji"));
    if (!info.isFile())
        cannotOpen(path, QStringLiteral("nije datoteka"));
    const QByteArray original = readWorkbook(path);

    switch (containerOf(original)) {
    case Container::Zip:
        // Without a result there is nothing to save and the file is left untouched.
        if (const auto filled = fillArchive(original, path, lines))
            replaceWorkbook(path, *filled);
        return;
    case Container::Ole:
        // A password-protected .xlsx is an OLE container too, so the leading bytes alone cannot
        // tell it from an old .xls; the suffix decides.
        if (info.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) != 0)
            cannotOpen(path, QStringLiteral("radna knjiga je zaštićena lozinkom ili nije u obliku .xlsx"));
        fillLegacyWorkbook(path, original, lines, office, os);
        return;
    case Container::Other:
        cannotOpen(path, QStringLiteral("nije radna knjiga programa Excel (.xlsx, .xlsm ili .xls)"));
    }
}

}  // namespace workbook
