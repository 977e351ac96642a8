/*
 * Fills an old-format .xls workbook by a round trip through LibreOffice: the original bytes are
 * converted to .xlsx, the rows are put into that archive, and the result is converted back to
 * .xls. The intermediate files and the LibreOffice profile lie in one temporary folder, and the
 * profile must be written before the first conversion because both runs use it. The user's path is
 * handed to replaceWorkbook only as the last step, once the result has been checked. Until then it
 * serves mainly to name the workbook in error messages, so that these do not speak of temporary
 * copies.
 */
#include "computation/workbookconvert.h"

#include "computation/workbookpackage.h"
#include "computation/workbooksheet.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace computation {

namespace workbook_detail {

namespace {

// Never returns, so callers need no fallback value after it. The path is the user's workbook and
// the reason ends up in the parentheses.
[[noreturn]] void cannotConvert(const QString& path, const QString& reason)
{
    throw WorkbookError(
        QStringLiteral("Radna knjiga se ne može pretvoriti programom LibreOffice: %1 (%2)").arg(shown(path), reason));
}

// A fresh profile for each run (runs on one profile fail), set to recalculate formulas when it
// loads the filled workbook, so the .xls it writes holds up-to-date results.
void prepareOfficeProfile(const QString& profile, const QString& workbookPath)
{
    // The setting acts when an OOXML file is loaded, so it takes effect in the second conversion,
    // which reads the filled .xlsx.
    static const QByteArray settings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";
    // LibreOffice looks for its settings in the folder "user" under the profile; mkpath makes both
    // levels at once.
    if (!QDir().mkpath(profile + QStringLiteral("/user")))
        cannotSave(workbookPath, QStringLiteral("privremena mapa se ne može napraviti"));
    writeFile(profile + QStringLiteral("/user/registrymodifications.xcu"), settings, workbookPath);
}

// Converts input into outputFolder with the filter ("xlsx:Calc MS Excel 2007 XML"); returns the
// path of the converted file.
QString convertWithOffice(const OfficeConverter& office, const QString& profile, const QString& input,
                          const QString& filter, const QString& outputFolder, const QString& workbookPath)
{
    // LibreOffice chooses the name of its output itself, so the path is worked out here by the
    // same rule: radna_knjiga.xls with an "xlsx:..." filter becomes radna_knjiga.xlsx in
    // outputFolder.
    const QString extension = filter.section(u':', 0, 0);
    const QString output = outputFolder + u'/' + QFileInfo(input).completeBaseName() + u'.' + extension;

    QProcess process;
    process.setProgram(office.program);
    // The arguments go to the program as a list, without a shell, so blanks in the filter name or
    // in a path need no quoting. The profile has to be given as a file URL, the other paths as
    // native ones.
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                          QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          QStringLiteral("--nodefault"), QStringLiteral("--convert-to"), filter,
                          QStringLiteral("--outdir"), QDir::toNativeSeparators(outputFolder),
                          QDir::toNativeSeparators(input)});
    // Error output is merged in, so that readAll below can quote whatever the program said on
    // either channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // Its own process group, so that a conversion that hangs can be stopped with all it started.
    process.setChildProcessModifier([] { ::setsid(); });
#endif
    process.start();
    if (!process.waitForStarted())
        cannotConvert(workbookPath, QStringLiteral("program %1 se ne može pokrenuti: %2")
                                        .arg(shown(office.program), process.errorString()));
    // The timeout counts milliseconds. After setsid the child's process id is also its group's id,
    // and the negative id passed to ::kill reaches the whole group.
    if (!process.waitForFinished(int(office.timeout.count()))) {
#ifdef Q_OS_UNIX
        ::kill(-pid_t(process.processId()), SIGKILL);
#endif
        // Stops the program where there is no group to signal. The wait that follows lets it end
        // before the QProcess object is destroyed.
        process.kill();
        process.waitForFinished();
        cannotConvert(workbookPath,
                      QStringLiteral("pretvorba nije završila za %1 s").arg(office.timeout.count() / 1000));
    }
    const QFileInfo converted(output);
    // An exit code of 0 alone is not taken as success: the expected file must also exist and hold
    // something.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !converted.isFile() ||
        converted.size() == 0) {
        // simplified() folds line breaks and runs of blanks, so the program's output fits into a
        // one-line message.
        const QString said = QString::fromLocal8Bit(process.readAll()).simplified();
        cannotConvert(workbookPath, said.isEmpty() ? QStringLiteral("pretvorba nije uspjela") : said);
    }
    return output;
}

}  // namespace

// Takes the workbook's bytes as already read in original; path is where the result goes.
void fillLegacyWorkbook(const QString& path, const QByteArray& original, const std::vector<WorkbookLine>& lines,
                        const OfficeConverter& office)
{
    // Checked before the empty list, so a missing LibreOffice is reported even when there is
    // nothing to write.
    if (office.program.isEmpty())
        throw WorkbookError(QStringLiteral("Radna knjiga %1 je u starom obliku .xls, a LibreOffice nije "
                                           "instaliran. Otvorite je u programu Excel, spremite kao .xlsx "
                                           "(Excel radna knjiga) i pokušajte ponovo.")
                                .arg(shown(path)));
    // With no rows the workbook is left untouched and no conversion is started.
    if (lines.empty())
        return;

    // The folder is removed with this object, also when one of the steps below throws.
    QTemporaryDir temporary;
    if (!temporary.isValid())
        cannotSave(path, QStringLiteral("privremena mapa se ne može napraviti: %1").arg(temporary.errorString()));
    const QString profile = temporary.filePath(QStringLiteral("profil"));
    prepareOfficeProfile(profile, path);
    const QString source = temporary.filePath(QStringLiteral("radna_knjiga.xls"));
    writeFile(source, original, path);
    // Each conversion gets its own output folder: the second one writes radna_knjiga.xls, which in
    // a shared folder would collide with the source.
    for (const char* folder : {"xlsx", "xls"})
        if (!QDir(temporary.path()).mkdir(QString::fromLatin1(folder)))
            cannotSave(path, QStringLiteral("privremena mapa se ne može napraviti"));

    const QString modern = convertWithOffice(office, profile, source, QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
                                             temporary.filePath(QStringLiteral("xlsx")), path);
    // When fillArchive gives nothing back, the .xlsx stays as converted and still goes through the
    // second conversion.
    if (const auto filledArchive = fillArchive(readWorkbook(modern), path, lines))
        writeFile(modern, *filledArchive, path);
    const QString filled = convertWithOffice(office, profile, modern, QStringLiteral("xls:MS Excel 97"),
                                             temporary.filePath(QStringLiteral("xls")), path);
    const QByteArray bytes = readWorkbook(filled);
    // An .xls workbook is an OLE container; anything else is refused before the user's file is
    // replaced.
    if (containerOf(bytes) != Container::Ole)
        cannotConvert(path, QStringLiteral("pretvorba nije dala radnu knjigu .xls"));
    replaceWorkbook(path, bytes);
}

}  // namespace workbook_detail

// Leaves program empty when nothing is found, which fillLegacyWorkbook turns into its error; the
// timeout keeps the default of the type.
OfficeConverter findOfficeConverter()
{
    OfficeConverter office;
    office.program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
#ifdef Q_OS_WIN
    if (office.program.isEmpty()) {
        QStringList folders;
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A 32-bit process sees the 32-bit folder under ProgramFiles, and ProgramW6432 then gives
        // the 64-bit one. Several variables may name the same folder, which only repeats a search.
        for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
            if (const QString folder = environment.value(QString::fromLatin1(variable)); !folder.isEmpty())
                folders << folder + QStringLiteral("/LibreOffice/program");
        office.program = QStandardPaths::findExecutable(QStringLiteral("soffice"), folders);
    }
#endif
    return office;
}

}  // namespace computation
