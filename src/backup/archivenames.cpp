/*
 * Builds the archive's name and sorts working-folder files by name alone; no file is opened here.
 * isSchoolFile is a list of whole names that may be packed, passesExitFilter a list of endings and
 * beginnings that may not, and neither calls the other, so a caller that wants both rules has to
 * ask both. The filter hands its last decision to isDatabaseJournal.
 */
#include "backup/archivenames.h"

#include "app/collation.h"
#include "app/helpers.h"
#include "app/settings.h"
#include "store/store.h"

#include <QStringList>

namespace backup {

QString archiveName(const QString& schoolName, const QDateTime& now)
{
    // The cut to 20 comes after app::folder, so it counts converted characters. The fixed tail
    // adds 24 (5 + 8 + 1 + 6 + 4), so a name has at most 44 characters. Two calls within one
    // second for one school give the same name.
    return app::folder(schoolName).left(20) + QStringLiteral("_vsk_")
           + now.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_')
           + now.toString(QStringLiteral("HHmmss")) + QStringLiteral(".zip");
}

bool isDatabaseJournal(const QString& fileName)
{
    const QString upper = fileName.toUpper();
    return upper.endsWith(QLatin1String("-WAL")) || upper.endsWith(QLatin1String("-SHM"))
           || upper.endsWith(QLatin1String("-JOURNAL"));
}

bool isSchoolFile(const QString& fileName)
{
    // Built once, on the first call. Whole names are compared, so a copy with a longer name does
    // not match.
    static const QStringList names{store::Store::databaseName(), app::settingsFile(),
                                   app::safetyCopyFile(),        app::coloursFile(),
                                   app::collationFile(),         QStringLiteral("stil.css"),
                                   app::listingFile(),           QStringLiteral("listfile.txt")};
    return names.contains(fileName, Qt::CaseInsensitive);
}

bool passesExitFilter(const QString& fileName)
{
    // Endings of programs, libraries, indexes, backups and archives, then of documents, pictures,
    // help and data files that are no tables; .FXP and .PRG are the program's module files.
    static const QStringList lastFour{
        QStringLiteral(".FLL"), QStringLiteral(".DLL"), QStringLiteral(".007"), QStringLiteral(".APP"),
        QStringLiteral(".BAK"), QStringLiteral(".CDX"), QStringLiteral(".TBK"), QStringLiteral(".ZIP"),
        QStringLiteral(".EXE"), QStringLiteral(".BAT"), QStringLiteral(".LNK"), QStringLiteral(".INI"),
        QStringLiteral(".LOG"), QStringLiteral(".VBS"), QStringLiteral(".OCA"), QStringLiteral(".OCX"),
        QStringLiteral(".PDF"), QStringLiteral(".FXP"), QStringLiteral(".IBG"), QStringLiteral(".ZAP"),
        QStringLiteral("HUB3"), QStringLiteral(".TXT"), QStringLiteral(".JPG"), QStringLiteral(".XLS"),
        QStringLiteral("XLSX"), QStringLiteral(".TLB"), QStringLiteral(".LNG"), QStringLiteral(".HLP"),
        QStringLiteral(".ICO"), QStringLiteral(".BMP"), QStringLiteral(".CNT"), QStringLiteral(".DAT"),
        QStringLiteral(".PRG"),
    };
    // Two-letter endings need their own list, since right(4) of "a.dl" is "A.DL" wait-free of any
    // entry above.
    static const QStringList lastThree{QStringLiteral(".DL"), QStringLiteral(".EX"), QStringLiteral(".HU"),
                                       QStringLiteral(".IM")};
    const QString upper = fileName.toUpper();
    if (lastFour.contains(upper.right(4)) || lastThree.contains(upper.right(3)))
        return false;
    if (upper.startsWith(QLatin1String("TEMP")) || upper.startsWith(QLatin1String("IIS")))
        return false;
    // Five characters long, so the four-letter comparison above cannot catch it.
    if (upper.endsWith(QLatin1String(".HTML")))
        return false;
    // The size test comes first because at(1) needs a second character.
    if (upper.size() >= 2 && upper.at(0) == QLatin1Char('_') && upper.at(1).isDigit())
        return false;
    // The runtime's resource files end in .DLL and are caught above.
    return !isDatabaseJournal(fileName);
}

}  // namespace backup
