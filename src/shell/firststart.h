#pragma once
// Choosing the working folder before any screen opens. A folder with a sound veskora.db is used
// as it is; a folder without one (the first start, or a menu entry that starts the program in the
// home folder) asks once what to do: a new school in a folder of its own (the pre-selected
// answer), here when this folder is empty, or elsewhere, another folder, the demo
// school, or the end. A damaged or foreign veskora.db gets one message naming the file and is
// left as it was. The folder chosen (in the dialog, or found as the current folder) is remembered
// for the user and used at the next start; one named with --workdir is not.

#include "store/store.h"

#include <QDir>
#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace app {
class Interaction;
}

namespace shell {

enum class FolderState { Ready, NoDatabase, Damaged };

struct FolderCheck {
    FolderState state = FolderState::NoDatabase;
    QString message;  // for a damaged database: what is wrong and what to do, naming the file
    std::unique_ptr<store::Store> opened;  // a sound database, opened and checked
};

// Looks at the folder's database without changing anything in the folder. A folder on a network
// file system keeps its rollback journal: the check must not switch its database to WAL.
FolderCheck checkWorkfolder(const QString& dir, bool onNetwork = false);

struct StartRequest {
    QString folder;      // --workdir, else the current folder
    bool given = false;  // --workdir was given: the remembered folder does not replace it
    QString demoFolder;  // where the demo school is made and kept
    // The user's documents folder (from the platform), where the pre-selected answer gives a new
    // school a folder of its own; empty: the home folder.
    QString documents;
    QString home;  // the user's home folder (from the platform), where the folder choosers start
    // Whether a folder is on a network file system (from the platform); unset: none is.
    std::function<bool(const QString&)> isNetworkFolder = {};

    bool onNetwork(const QString& dir) const { return isNetworkFolder && isNetworkFolder(dir); }
};

// A folder of its own for a new school: "Veskora" in documents, or "Veskora 2", "Veskora 3" ...
// when that one is already taken by something.
QString ownSchoolFolder(const QString& documents);

// The working folder to start on, or empty when the user chose to end. Asks through ui. With
// opened, a folder found sound at once gives its database, as the check opened it, to go on with.
QString chooseWorkfolder(app::Interaction& ui, QSettings& remembered, const StartRequest& request,
                         std::unique_ptr<store::Store>* opened = nullptr);

// The per-user store of the chosen folder: a file of its own, radnamapa.conf in the user's
// configuration folder (Windows: the registry key HKEY_CURRENT_USER\Software\veskora\radnamapa),
// so that veskora.conf there is only ever the configuration. A folder that an earlier version kept
// in that veskora.conf is moved over and its lines taken out of the file.
std::unique_ptr<QSettings> openRememberedStore();

// The per-user store of the chosen folder, and the demo school's folder of this user.
QString rememberedWorkfolder(const QSettings& remembered);
QString userDemoFolder();

// The captions of the first-start dialog's options, in their order.
namespace firststart {
inline QString newOwn(const QString& folder)
{
    return QStringLiteral("Nova škola u svojoj mapi %1").arg(QDir::toNativeSeparators(folder));
}
inline QString newHere() { return QStringLiteral("Nova škola u ovoj mapi"); }
inline QString newElsewhere() { return QStringLiteral("Nova škola u drugoj mapi..."); }
inline QString openOther() { return QStringLiteral("Otvori drugu mapu..."); }
inline QString demo() { return QStringLiteral("Ogledna škola"); }
inline QString end() { return QStringLiteral("Završi"); }
}  // namespace firststart

}  // namespace shell
