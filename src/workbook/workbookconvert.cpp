/*
 * Fills an old .xls by a round trip through LibreOffice inside one temporary folder: the original
 * bytes are written there, converted to .xlsx, filled as an archive, and converted back. Both
 * conversions share one profile and one description of the run, and each must leave a non-empty
 * file before the next step starts. The user's workbook is replaced in the last step, so an error
 * thrown earlier leaves it as it was.
 */
#include "workbook/workbookconvert.h"

#include "platform/platform.h"
#include "workbook/workbookpackage.h"
#include "workbook/workbooksheet.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace workbook::detail {

namespace {

[[noreturn]] void cannotConvert(const QString& path, const QString& reason)
{
    throw WorkbookError(QStringLiteral("Radna knjiga se ne može pretvoriti programom LibreOffice: %1 (%2)")
                            .arg(shown(path), reason));
}

// One conversion's LibreOffice, with its profile and temporary folder, for the workbook at
// workbookPath (named in the messages).
struct Conversion {
    // Held by reference, as is the platform below, so both must outlive the conversion.
    const OfficeConverter& office;
    platform::Platform& os;
    QString profile;
    QString temporaryFolder;
    QString workbookPath;
};

// A fresh profile for each run (runs on one profile fail), set to recalculate formulas when it
// loads the filled workbook, so the .xls it writes holds up-to-date results.
void prepareOfficeProfile(const QString& profile, const QString& workbookPath)
{
    static const QByteArray settings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";
    // Creates the profile folder along with its user subfolder, where LibreOffice looks for the
    // settings file written next.
    if (!QDir().mkpath(profile + QStringLiteral("/user")))
        cannotSave(workbookPath, QStringLiteral("privremena mapa se ne može napraviti"));
    writeFile(profile + QStringLiteral("/user/registrymodifications.xcu"), settings, workbookPath);
}

// Converts input into outputFolder with the filter ("xlsx:Calc MS Excel 2007 XML"); returns the
// path of the converted file. The run has a temporary folder of its own, beside its profile.
QString convertWithOffice(const Conversion& conversion, const QString& input, const QString& filter,
                          const QString& outputFolder)
{
    // LibreOffice names the converted file itself, so its path is worked out here:
    // radna_knjiga.xls with "xlsx:Calc MS Excel 2007 XML" becomes radna_knjiga.xlsx in the output
    // folder.
    const QString extension = filter.section(u':', 0, 0);
    const QString output = outputFolder + u'/' + QFileInfo(input).completeBaseName() + u'.' + extension;

    platform::ProgramRun run;
    run.program = conversion.office.program;
    // The profile has to be given as a file URL, unlike the folder and input paths below, which
    // are native paths.
    run.arguments = {QStringLiteral("-env:UserInstallation=")
                         + QUrl::fromLocalFile(conversion.profile).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--invisible"),
                     QStringLiteral("--nologo"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--nolockcheck"),
                     QStringLiteral("--nodefault"),
                     QStringLiteral("--convert-to"),
                     filter,
                     QStringLiteral("--outdir"),
                     QDir::toNativeSeparators(outputFolder),
                     QDir::toNativeSeparators(input)};
    run.timeout = conversion.office.timeout;
    const QString temporary = QDir::toNativeSeparators(conversion.temporaryFolder);
    // Unix programs look at TMPDIR, Windows ones at TMP and TEMP; setting all three keeps the
    // run's scratch files inside the folder that is deleted afterwards.
    run.environment = {QStringLiteral("TMPDIR=") + temporary, QStringLiteral("TMP=") + temporary,
                       QStringLiteral("TEMP=") + temporary};
    const platform::ProgramResult result = conversion.os.runAndWait(run);

    const QString& path = conversion.workbookPath;
    // Both output streams are joined and their line breaks collapsed, so the text fits into a
    // one-line message.
    const QString said = QString::fromLocal8Bit(result.output + ' ' + result.errors).simplified();
    switch (result.end) {
    case platform::ProgramResult::End::NotStarted:
        cannotConvert(
            path,
            QStringLiteral("program %1 se ne može pokrenuti: %2").arg(shown(run.program), result.problem));
    case platform::ProgramResult::End::TimedOut:
        // Rounds up to whole seconds, so a timeout of 1500 ms is reported as 2 s and a short one
        // never as 0 s.
        cannotConvert(
            path, QStringLiteral("pretvorba nije završila za %1 s").arg((run.timeout.count() + 999) / 1000));
    case platform::ProgramResult::End::Crashed:
        cannotConvert(path, QStringLiteral("LibreOffice se srušio tijekom pretvorbe%1")
                                .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    case platform::ProgramResult::End::Finished:
        break;
    }
    const QFileInfo converted(output);
    // Exit code 0 alone is not taken as success: the expected file must also exist and hold
    // something.
    if (result.exitCode != 0 || !converted.isFile() || converted.size() == 0)
        cannotConvert(path, said.isEmpty() ? QStringLiteral("pretvorba nije uspjela") : said);
    return output;
}

}  // namespace

void fillLegacyWorkbook(const QString& path, const QByteArray& original,
                        const std::vector<WorkbookLine>& lines, const OfficeConverter& office,
                        platform::Platform& os)
{
    // Checked before the empty list, so a missing LibreOffice is reported even when there are no
    // lines to write.
    if (office.program.isEmpty())
        throw WorkbookError(QStringLiteral("Radna knjiga %1 je u starom obliku .xls, a LibreOffice nije "
                                           "instaliran. Otvorite je u programu Excel, spremite kao .xlsx "
                                           "(Excel radna knjiga) i pokušajte ponovo.")
                                .arg(shown(path)));
    // Returns before anything is converted, since a round trip would rewrite the workbook for
    // nothing.
    if (lines.empty())
        return;

    // Deleted with all its contents when this function ends, by return or by exception, so
    // everything needed from it must be read before then.
    QTemporaryDir temporary;
    if (!temporary.isValid())
        cannotSave(path,
                   QStringLiteral("privremena mapa se ne može napraviti: %1").arg(temporary.errorString()));
    // Used for both conversions, which can share the profile because the first has ended before
    // the second starts.
    const Conversion conversion{office, os, temporary.filePath(QStringLiteral("profil")),
                                temporary.filePath(QStringLiteral("tmp")), path};
    prepareOfficeProfile(conversion.profile, path);
    const QString source = temporary.filePath(QStringLiteral("radna_knjiga.xls"));
    writeFile(source, original, path);
    // The source and the final result are both called radna_knjiga.xls, so each conversion writes
    // into a folder of its own and cannot overwrite its input.
    for (const char* folder : {"xlsx", "xls", "tmp"})
        if (!QDir(temporary.path()).mkdir(QString::fromLatin1(folder)))
            cannotSave(path, QStringLiteral("privremena mapa se ne može napraviti"));

    const QString modern =
        convertWithOffice(conversion, source, QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                          temporary.filePath(QStringLiteral("xlsx")));
    // With no result the converted file stays unfilled and is still converted back.
    if (const auto filledArchive = fillArchive(readWorkbook(modern), path, lines))
        writeFile(modern, *filledArchive, path);
    const QString filled = convertWithOffice(conversion, modern, QStringLiteral("xls:MS Excel 97"),
                                             temporary.filePath(QStringLiteral("xls")));
    const QByteArray bytes = readWorkbook(filled);
    // Last check before the user's file is touched: the result must really be an OLE file,
    // whatever its name says.
    if (containerOf(bytes) != Container::Ole)
        cannotConvert(path, QStringLiteral("pretvorba nije dala radnu knjigu .xls"));
    replaceWorkbook(path, bytes);
}

}  // namespace workbook::detail
