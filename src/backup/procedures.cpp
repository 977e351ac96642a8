/*
 * Runs the two backups from question to final message. Each settles its settings first, then has
 * the archive made, then delivers it: the backup on demand to a folder or an ftp server, the exit
 * backup by mail. A BackupOutcome is filled in along the way, so a failed delivery still leaves
 * made and the archive's path set while done stays false. Exceptions from packing, copying and
 * composing the mail are caught here and become messages. Network transfers run on another thread,
 * which decides what their jobs may hold by reference.
 */
#include "backup/procedures.h"

#include "app/app.h"
#include "app/configuration.h"
#include "backup/exitmail.h"
#include "backup/packing.h"

#include <QDir>
#include <QFileInfo>

namespace backup {
namespace {

// Given with the progress notices and with every message of the exit backup; the errors of the
// backup on demand are shown without it.
constexpr int shortMessage = 1500;

QString uploadMessage(const platform::TransferOutcome& outcome)
{
    // outcome.error is read only after a failure.
    return outcome.ok
               ? QStringLiteral("Zaštita podataka je poslana na ftp poslužitelj.")
               : QStringLiteral("Zaštita podataka nije poslana na ftp poslužitelj: %1").arg(outcome.error);
}

// The files an archive did not take, so that no one believes them backed up.
void tellLeftOut(app::Interaction& ui, const Archive& archive)
{
    if (!archive.leftOut.isEmpty())
        ui.message(
            QStringLiteral("U arhivu nisu spakirane: %1.").arg(archive.leftOut.join(QStringLiteral(", "))),
            {}, app::Icon::Information, shortMessage);
}

// The archive copied into the folder korputazp (the backup's option 1).
void copyToBackupFolder(app::App& app, BackupOutcome& result)
{
    app::Settings& s = app.settings;
    app::Interaction& ui = app.ui();
    app.step(QStringLiteral("AZP.kopija."));
    ui.message(QStringLiteral("pripremam automatski backup"), {}, app::Icon::Information, shortMessage);
    QString target = s.text(QStringLiteral("korputazp")).trimmed();
    // A missing folder is reported, not created, and the two cases get different texts so that the
    // user knows whether to enter a path or look for the folder.
    if (target.isEmpty() || !QFileInfo(target).isDir()) {
        result.message = target.isEmpty()
                             ? QStringLiteral("Mapa za zaštitu podataka nije zadana.")
                             : QStringLiteral("Mapa za zaštitu podataka %1 ne postoji.").arg(target);
        ui.message(result.message, {}, app::Icon::Exclamation);
        return;
    }
    ui.message(QStringLiteral("radim automatski backup..."), {}, app::Icon::Information, shortMessage);
    try {
        // The copy keeps the archive's file name, and the archive in the working folder stays
        // where it is.
        copyPlainFile(result.archive, QDir(target).filePath(QFileInfo(result.archive).fileName()));
    } catch (const std::exception& e) {
        result.message = QString::fromUtf8(e.what());
        ui.message(result.message, {}, app::Icon::Exclamation);
        return;
    }
    result.done = true;
    result.message = QStringLiteral("gotovo");
    ui.message(result.message, {}, app::Icon::Information, shortMessage);
}

// The archive sent to the school's own ftp server (own) or to the backup service's (options 2 and 3).
void uploadArchive(app::App& app, platform::Network& network, Transfers* transfers, bool own,
                   BackupOutcome& result)
{
    app::Settings& s = app.settings;
    app::Interaction& ui = app.ui();
    platform::FtpUpload upload;
    // own selects all three keys together, so the school's login is not mixed with the service's
    // address.
    upload.url = s.text(own ? QStringLiteral("korftpserverazp") : QStringLiteral("korftpserver")).trimmed();
    upload.user = s.text(own ? QStringLiteral("korftpimeazp") : QStringLiteral("korftpime")).trimmed();
    upload.password = s.text(own ? QStringLiteral("korftppwdazp") : QStringLiteral("korftppwd")).trimmed();
    upload.file = result.archive;
    upload.extendedPassive = own;  // the backup service's server wants plain passive mode
    // Only the address is checked before the transfer; a wrong or missing user name or password
    // shows up as the outcome of the upload.
    if (upload.url.isEmpty()) {
        // The school's own server is typed in the settings; the service's comes from the configuration.
        result.message =
            own ? QStringLiteral(
                "Ftp poslužitelj za zaštitu podataka nije zadan: upišite ga u postavkama, na "
                "stranici \"zaštita podataka\".")
                : QStringLiteral(
                      "Poslužitelj službe za zaštitu podataka nije zadan: upisuje se kao korftpserver, "
                      "korftpime i korftppwd u datoteku %1.")
                      .arg(app::configurationWhere());
        ui.message(result.message, {}, app::Icon::Exclamation);
        return;
    }
    app.step(QStringLiteral("AZP.ftp."));
    platform::Network* net = &network;
    // upload is captured by value because a background job goes on after this function has
    // returned. The network is held by pointer only and has to outlive the transfer.
    const TransferJob job = [net, upload] { return net->upload(upload); };
    if (transfers) {
        app::Interaction* shown = &ui;
        // Runs later on the event loop's thread, when result may be gone, so it captures just the
        // interaction, which must still exist then. The upload's real outcome reaches the user but
        // not the BackupOutcome.
        transfers->start(job, [shown](const platform::TransferOutcome& outcome) {
            shown->message(uploadMessage(outcome), {},
                           outcome.ok ? app::Icon::Information : app::Icon::Exclamation);
        });
        // Means started, not arrived; message stays empty on this path.
        result.done = true;
        return;
    }
    // Without transfers the call returns only after the upload has ended, so done and message
    // carry its real result.
    const platform::TransferOutcome outcome = waitForTransfer(job);
    result.done = outcome.ok;
    result.message = uploadMessage(outcome);
    ui.message(result.message, {}, outcome.ok ? app::Icon::Information : app::Icon::Exclamation);
}

}  // namespace

BackupOutcome backupOnDemand(app::App& app, platform::Network& network, Transfers* transfers, bool ask)
{
    app::Settings& s = app.settings;
    app::Interaction& ui = app.ui();
    BackupOutcome result;
    int option = s.integer(QStringLiteral("korazpgroup"));
    // A value outside 1 to 3 falls back to the backup service, so 0 or 7 is treated like 3 and
    // asks the question as well.
    if (option < 1 || option > 3)
        option = 3;
    app.step(QStringLiteral("AZP.start."));
    // Asked before any setting is changed or archive made, so a refusal leaves nothing behind.
    if (option == 3 && ask && !ui.question(internetQuestion, {}, app::Icon::Question)) {
        result.refused = true;
        return result;
    }
    useConfiguredMailAccount(s);  // the archive password
    // Has to come before uploadArchive, which reads the service's account from the settings.
    if (option == 3)
        app::setBackupServiceAccount(s);
    if (s.text(QStringLiteral("korime1")).trimmed().isEmpty())
        s.set(QStringLiteral("korime1"), QStringLiteral("bezimena"));

    app.step(QStringLiteral("AZP.arhiva."));
    try {
        const Archive made = makeListedArchive(app, s.text(QStringLiteral("korzippwdazp")));
        result.archive = made.path;
        result.made = true;
        tellLeftOut(ui, made);
    } catch (const std::exception& e) {
        // A failure here ends the backup with made still false, so no delivery is tried without an
        // archive.
        result.message = QString::fromUtf8(e.what());
        ui.message(result.message, {}, app::Icon::Exclamation);
        return result;
    }

    // 1 copies to the folder, 2 uploads to the school's own server, and 3 to the service's.
    if (option == 1)
        copyToBackupFolder(app, result);
    else
        uploadArchive(app, network, transfers, option == 2, result);
    return result;
}

BackupOutcome exitBackup(app::App& app, platform::Network& network, const ExitBackupHooks& hooks)
{
    app::Settings& s = app.settings;
    app::Interaction& ui = app.ui();
    BackupOutcome result;
    if (hooks.ask && !ui.question(internetQuestion, {}, app::Icon::Question)) {
        result.refused = true;
        return result;
    }
    useConfiguredMailAccount(s);
    // Checked after the configured values are in and before packing, so no exit archive is made
    // with a blank password.
    if (!exitBackupConfigured(s)) {
        result.message =
            QStringLiteral("Zaštita podataka na internet nije postavljena: nedostaje račun pošte ili lozinka "
                           "arhive. Upisuju se kao korsmtpserverazp, korsmtpimeazp, korsmtppwdazp i "
                           "korzippwdazp u datoteku %1.")
                .arg(app::configurationWhere());
        ui.message(result.message, {}, app::Icon::Exclamation, shortMessage);
        return result;
    }
    // The hook is optional, and calling an empty std::function would throw.
    if (hooks.caption)
        hooks.caption(QStringLiteral("Pripremam..."));
    ExitMail mail;
    // One try covers packing and composing: if the archive is made but cannot be attached, made is
    // true, the path is kept and nothing is sent.
    try {
        const Archive made = makeExitArchive(app, s.text(QStringLiteral("korzippwdazp")));
        result.archive = made.path;
        result.made = true;
        tellLeftOut(ui, made);
        if (hooks.caption)
            hooks.caption(QStringLiteral("Šaljem..."));
        mail = composeExitMail(s, result.archive, app.now());
    } catch (const std::exception& e) {
        result.message = QString::fromUtf8(e.what());
        ui.message(result.message, {}, app::Icon::Exclamation, shortMessage);
        return result;
    }
    platform::Network* net = &network;
    // mail can be captured by reference, unlike the upload above, because waitForTransfer joins
    // its thread before it returns. Waiting also means the outcome is known before the caller goes
    // on to end the program.
    const platform::TransferOutcome outcome =
        waitForTransfer([net, &mail] { return net->sendMail(mail.envelope, mail.message); });
    result.done = outcome.ok;
    result.message = outcome.ok
                         ? QStringLiteral("Poslano.")
                         : QStringLiteral("Zaštita podataka nije poslana e-poštom: %1.").arg(outcome.error);
    ui.message(result.message, {}, app::Icon::Exclamation, shortMessage);
    return result;
}

}  // namespace backup
