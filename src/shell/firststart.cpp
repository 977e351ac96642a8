#include "shell/firststart.h"

#include "app/interaction.h"
#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "shell/migration.h"
#include "shell/migrationchoice.h"
#include "shell/workfolder.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <exception>

namespace shell {
namespace {

const QString folderKey = QStringLiteral("radnaMapa");

bool isEmptyFolder(const QString& dir)
{
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString databaseOf(const QString& dir)
{
    return QDir::toNativeSeparators(QDir(dir).absoluteFilePath(store::Store::databaseName()));
}

// Makes a new school's folder; false (after a message) when it cannot be made.
bool makeSchool(app::Interaction& ui, const QString& dir, bool demo)
{
    try {
        createWorkfolder(dir, demo);
        return true;
    } catch (const std::exception& e) {
        ui.message(QStringLiteral("Nova škola u mapi %1 nije napravljena.\n%2")
                       .arg(QDir::toNativeSeparators(dir), QString::fromUtf8(e.what())),
                   QStringLiteral("veskora"), app::Icon::Stop);
        return false;
    }
}

}  // namespace

FolderCheck checkWorkfolder(const QString& dir, bool onNetwork)
{
    FolderCheck check;
    const QString db = databaseOf(dir);
    if (!QFileInfo::exists(db))
        return check;
    try {
        auto probe = std::make_unique<store::Store>(dir);
        probe->setNetworkFolder(onNetwork);
        probe->openDatabase();
        check.state = FolderState::Ready;
        check.opened = std::move(probe);
    } catch (const store::StoreError&) {
        check.state = FolderState::Damaged;
        check.message =
            QStringLiteral("Datoteka %1 nije baza podataka programa Veskora ili je oštećena, pa se ne može "
                           "otvoriti. U mapi ništa nije promijenjeno.\n\n"
                           "Odaberite radnu mapu svoje škole ili vratite tu datoteku iz sigurnosne kopije.")
                .arg(db);
    }
    return check;
}

std::unique_ptr<QSettings> openRememberedStore()
{
    auto store = std::make_unique<QSettings>(QStringLiteral("veskora"), QStringLiteral("radnamapa"));
    if (store->contains(folderKey))
        return store;
    QSettings earlier(QStringLiteral("veskora"), QStringLiteral("veskora"));
    const QString folder = earlier.value(folderKey).toString();
    if (folder.isEmpty())
        return store;
    store->setValue(folderKey, folder);
    store->sync();
    if (store->status() != QSettings::NoError)
        return store;  // the earlier file keeps the folder until it has moved
    const QString earlierFile = earlier.fileName();
    if (!QFileInfo(earlierFile).isFile()) {  // the registry
        earlier.remove(folderKey);
        return store;
    }
    // The file is the user's configuration now: only the lines of the earlier store go, so that
    // whatever the user wrote there stays word for word.
    QByteArray content;
    try {
        content = platform::readWholeFile(earlierFile, platform::settingsFileLimit);
    } catch (const platform::ReadError&) {
        return store;
    }
    QByteArrayList kept;
    bool anything = false;
    for (const QByteArray& line : content.split('\n')) {
        const QByteArray bare = line.trimmed();
        if (bare == "[General]" || bare.startsWith(folderKey.toLatin1() + '='))
            continue;
        kept << line;
        anything = anything || !bare.isEmpty();
    }
    // Lines that stay behind do no harm: the configuration reader passes over them.
    if (!anything) {
        QFile::remove(earlierFile);
    } else {
        try {
            platform::saveFileSafely(earlierFile, kept.join('\n'));
        } catch (const std::exception&) {
        }
    }
    return store;
}

QString ownSchoolFolder(const QString& documents)
{
    const QDir base(documents);
    for (int n = 1;; ++n) {
        const QString candidate =
            base.filePath(n == 1 ? QStringLiteral("Veskora") : QStringLiteral("Veskora %1").arg(n));
        if (!QFileInfo::exists(candidate) || (QFileInfo(candidate).isDir() && isEmptyFolder(candidate)))
            return candidate;
    }
}

QString rememberedWorkfolder(const QSettings& remembered) { return remembered.value(folderKey).toString(); }

QString userDemoFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("veskora/ogledna-skola"));
}

namespace {

// The folder looked at first: the one asked for, or, when none was named on the command line and
// it holds no school, the one remembered from last time. lost is the remembered folder when its
// school is no longer there.
QString firstFolder(const QSettings& remembered, const StartRequest& request, QString& lost)
{
    const QString here = QDir(request.folder).absolutePath();
    if (request.given || QFileInfo::exists(databaseOf(here)))
        return here;
    const QString last = rememberedWorkfolder(remembered);
    // A remembered school whose database went bad is named in the message as any other.
    if (!last.isEmpty() && QFileInfo::exists(databaseOf(last)))
        return last;
    if (!last.isEmpty())
        lost = last;
    return here;
}

QString folderQuestion(const QString& here, bool hereFree, const QString& lost)
{
    QString question =
        hereFree ? QStringLiteral("U mapi %1 nema podataka programa Veskora (datoteke %2).\n\nŠto želite?")
                       .arg(QDir::toNativeSeparators(here), store::Store::databaseName())
                 : QStringLiteral("Koju radnu mapu želite otvoriti?");
    if (!lost.isEmpty())
        question =
            QStringLiteral("Radne mape %1, otvarane prošli put, više nema ili u njoj nema škole (premještena "
                           "je ili obrisana).\n")
                .arg(QDir::toNativeSeparators(lost))
            + question;
    return question;
}

// The answers below give the folder the user ends in, or an empty one when the choice led nowhere
// (a chooser cancelled, a folder without a school) and the question comes back.

QString newSchoolElsewhere(app::Interaction& ui, const StartRequest& request)
{
    const QString dir = ui.chooseFolder(QStringLiteral("Mapa nove škole"), request.home);
    if (dir.isEmpty())
        return {};
    const FolderCheck there = checkWorkfolder(dir, request.onNetwork(dir));
    if (there.state == FolderState::Ready) {
        ui.message(
            QStringLiteral("U mapi %1 već je škola; otvara se ona.").arg(QDir::toNativeSeparators(dir)),
            QStringLiteral("veskora"), app::Icon::Information);
        return dir;
    }
    if (there.state == FolderState::Damaged)
        ui.message(there.message, QStringLiteral("veskora"), app::Icon::Stop);
    else if (makeSchool(ui, dir, false))
        return dir;
    return {};
}

QString openOtherFolder(app::Interaction& ui, const StartRequest& request)
{
    const QString dir = ui.chooseFolder(QStringLiteral("Radna mapa škole"), request.home);
    if (dir.isEmpty())
        return {};
    const FolderCheck there = checkWorkfolder(dir, request.onNetwork(dir));
    if (there.state == FolderState::Ready)
        return dir;
    if (there.state == FolderState::NoDatabase && holdsEarlierVersion(dir)) {
        if (wantsMigration(ui, dir))
            return migrateFromEarlierVersion(ui, dir);
        return {};
    }
    ui.message(there.state == FolderState::Damaged
                   ? there.message
                   : QStringLiteral("U mapi %1 nema datoteke %2: to nije radna mapa škole.")
                         .arg(QDir::toNativeSeparators(dir), store::Store::databaseName()),
               QStringLiteral("veskora"), app::Icon::Exclamation);
    return {};
}

QString openDemo(app::Interaction& ui, const StartRequest& request)
{
    const QString& dir = request.demoFolder;
    const FolderCheck there = checkWorkfolder(dir, request.onNetwork(dir));
    if (there.state == FolderState::Ready)
        return dir;
    if (there.state == FolderState::Damaged)
        ui.message(there.message, QStringLiteral("veskora"), app::Icon::Stop);
    else if (makeSchool(ui, dir, true))
        return dir;
    return {};
}

}  // namespace

QString chooseWorkfolder(app::Interaction& ui, QSettings& remembered, const StartRequest& request,
                         std::unique_ptr<store::Store>* opened)
{
    QString lost;  // the remembered folder, when its school is no longer there
    const QString here = firstFolder(remembered, request, lost);

    auto chosen = [&](const QString& dir) {
        const QString absolute = QDir(dir).absolutePath();
        remembered.setValue(folderKey, absolute);
        remembered.sync();
        return absolute;
    };

    FolderCheck check = checkWorkfolder(here, request.onNetwork(here));
    if (check.state == FolderState::Ready) {
        if (opened)
            *opened = std::move(check.opened);
        // A folder named on the command line is not the user's choice.
        return request.given ? here : chosen(here);
    }
    if (check.state == FolderState::Damaged)
        ui.message(check.message, QStringLiteral("veskora"), app::Icon::Stop);
    const bool hereFree = check.state == FolderState::NoDatabase;
    // A new school is made here only in an empty folder: the home folder or any other that holds
    // someone's files is no school's.
    const bool hereEmpty = hereFree && isEmptyFolder(here);
    const QString own = ownSchoolFolder(request.documents.isEmpty() ? request.home : request.documents);

    const QString question = folderQuestion(here, hereFree, lost);
    // A folder of the earlier version's tables is offered for bringing over first, then a new
    // school in a folder of its own.
    QStringList options;
    if (hereFree && holdsEarlierVersion(here))
        options << firststart::migrate();
    options << firststart::newOwn(own);
    if (hereEmpty)
        options << firststart::newHere();
    options << firststart::newElsewhere() << firststart::openOther() << firststart::demo()
            << firststart::end();

    // The same question comes back after a choice that led nowhere, so the user is never left
    // without a way on.
    for (;;) {
        const int answer = ui.choose(question, QStringLiteral("Veskora: radna mapa"), options);
        const QString option = answer < 0 ? firststart::end() : options.at(answer);
        QString dir;
        if (option == firststart::end())
            return {};
        if (option == firststart::migrate())
            dir = migrateFromEarlierVersion(ui, here);
        else if (option == firststart::newOwn(own))
            dir = makeSchool(ui, own, false) ? own : QString();
        else if (option == firststart::newHere())
            dir = makeSchool(ui, here, false) ? here : QString();
        else if (option == firststart::newElsewhere())
            dir = newSchoolElsewhere(ui, request);
        else if (option == firststart::openOther())
            dir = openOtherFolder(ui, request);
        else if (option == firststart::demo())
            dir = openDemo(ui, request);
        if (!dir.isEmpty())
            return chosen(dir);
    }
}

}  // namespace shell
