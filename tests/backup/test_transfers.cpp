// The exit backup's mail and the uploads of the backup on demand against real servers on
// 127.0.0.1: an SMTP server with implicit TLS that requires logging in, trusted through the
// configuration's cafile, and an FTP server that logs every command it gets.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "loopbacksocket.h"
#include "testfolder.h"

#include "app/configuration.h"
#include "backup/procedures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <future>

using namespace backup_testing;
using testing_support::readFile;
using testing_support::TestFolder;

namespace {

// Drives the exit backup and the backup on demand from the user's answer to what a server
// received. A test prepares its settings or configuration, queues an answer where a question will
// come, hands a network object to the backup, then compares the outcome, the messages shown and
// the data that arrived. Real curl networks talk to loopback servers, while recording and gated
// networks stand in where only the order of events matters. Uploads either finish inside the call
// or run through a Transfers object, which has to be waited for before results are read.
const QString account = QStringLiteral("backup@skola.example");
const QString mailPassword = QStringLiteral("Mail-Tajna-42");
const QString zipPassword = QStringLiteral("Zip-Tajna-7");

// The part of a MIME message after the headers of the part that names filename, base64-decoded.
QByteArray attachment(const QByteArray& message, const QString& filename)
{
    const qsizetype at = message.indexOf("filename=\"" + filename.toUtf8() + "\"");
    // An empty result means the message has no such part; the caller asserts against it before
    // comparing bytes.
    if (at < 0)
        return {};
    // Searching from the filename onward passes over the blank line that ends the message's own
    // headers. The 4 skips the two line breaks themselves.
    const qsizetype start = message.indexOf("\r\n\r\n", at) + 4;
    // The part ends at the next boundary line. Two hyphens cannot occur inside the data, because
    // the standard base64 alphabet has no hyphen.
    const qsizetype end = message.indexOf("\r\n--", start);
    return QByteArray::fromBase64(message.mid(start, end - start).replace("\r\n", ""));
}

struct MailTest : ::testing::Test {
    // Declared before the server, which is constructed from it; members are initialised in the
    // order they are declared.
    TestAuthority authority;
    MailServer server{authority, account, mailPassword};

    // A working folder whose configuration names the mail server; start-up reads it.
    std::unique_ptr<TestConfiguration> configure(const QString& serverName, const QString& password,
                                                 bool trust = true)
    {
        QHash<QString, QString> values{{QStringLiteral("korsmtpserverazp"), serverName},
                                       {QStringLiteral("korsmtpimeazp"), account},
                                       {QStringLiteral("korsmtppwdazp"), password},
                                       {QStringLiteral("korzippwdazp"), zipPassword}};
        if (trust)
            values.insert(QStringLiteral("cafile"), authority.caFile());
        return std::make_unique<TestConfiguration>(values);
    }
    QString here() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }
};

TEST_F(MailTest, ExitBackupMailsTheProtectedArchiveToTheAccount)
{
    // Has to exist before f.start(), since start-up reads the configuration.
    const auto conf = configure(here(), mailPassword);
    TestFolder f;
    f.start();
    f.addPupil(QStringLiteral("cov1"), QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Babić"));
    // The blanks around this value and the next are deliberate: the subject expected below has
    // single blanks only, so both values must be trimmed.
    f.app().settings.set(QStringLiteral("korime1"), QStringLiteral(" Škola Čakovec "));
    f.app().settings.set(QStringLiteral("kormjesto"), QStringLiteral("Čakovec "));
    // Queued before the backup runs, because the question is asked inside exitBackup; without an
    // answer the backup counts as refused.
    f.ui().answer(QStringLiteral("yes"));
    QStringList captions;
    backup::ExitBackupHooks hooks;
    hooks.caption = [&](const QString& c) { captions << c; };
    const auto network = platform::makeCurlNetwork(app::trustedCertificatesFile());
    const backup::BackupOutcome outcome = backup::exitBackup(f.app(), *network, hooks);

    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    const app::Asked* question = f.ui().last(QStringLiteral("question"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, QStringLiteral("Da li želite napraviti zaštitu podataka na internet?"));
    EXPECT_EQ(question->title, QString());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Pripremam..."), QStringLiteral("Šaljem...")}));
    const app::Asked* said = f.ui().last(QStringLiteral("message"));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, QStringLiteral("Poslano."));
    EXPECT_EQ(said->icon, app::Icon::Exclamation);
    EXPECT_EQ(said->timeoutMs, 1500);

    const auto mails = server.mails();
    // Stops the test here if nothing arrived, since front() on an empty container is undefined.
    ASSERT_EQ(mails.size(), 1u);
    const auto& m = mails.front();
    EXPECT_TRUE(m.authenticated);
    EXPECT_EQ(m.from, account);
    EXPECT_EQ(m.to, QStringList{account});
    const QString subject = QStringLiteral("daziv backup Škola Čakovec Čakovec");
    // The whole subject must fit one encoded word. Its 34 characters are 37 bytes in UTF-8, which
    // make 52 base64 characters, or 64 with the markers around them, below the 75 that an encoded
    // word may have.
    EXPECT_TRUE(m.content.contains("\r\nSubject: =?UTF-8?B?" + subject.toUtf8().toBase64() + "?=\r\n"))
        << m.content.left(600).toStdString();
    EXPECT_TRUE(m.content.contains("\r\nFrom: <" + account.toUtf8() + ">\r\n"));
    EXPECT_TRUE(m.content.contains("\r\nTo: \"backup\" <" + account.toUtf8() + ">\r\n"));
    EXPECT_TRUE(m.content.contains(subject.toUtf8().toBase64()));  // the body is the subject
    // The school's name loses its blank and the letters outside ASCII, so Škola Čakovec becomes
    // kolaakovec; the place set in kormjesto takes no part. The date and time can be written out
    // only because they do not depend on when the test runs.
    const QString name = QStringLiteral("kolaakovec_vsk_20261221_101500.zip");
    EXPECT_EQ(outcome.archive, f.path(name));
    const QByteArray attached = attachment(m.content, name);
    ASSERT_FALSE(attached.isEmpty());
    EXPECT_EQ(attached, readFile(outcome.archive));
    EXPECT_FALSE(m.content.contains(mailPassword.toUtf8()));
    EXPECT_FALSE(m.content.contains(zipPassword.toUtf8()));
    QString out;
    // The t command of 7-Zip reads the entries with the given password and checks them without
    // extracting anything; exit code 0 means no error.
    EXPECT_EQ(sevenZip({QStringLiteral("t"), QStringLiteral("-p") + zipPassword, outcome.archive}, &out), 0)
        << out.toStdString();
}

// A mail that fails, on a working folder whose configuration names server: each cause is told in
// Croatian first, libcurl's own words in brackets after it, and the program is never kept long.
struct FailingMail {
    // Names the case in the failure output, since several cases run through the same checks.
    const char* what;
    QString server;
    QString password;
    QString caFile;    // the authority the configuration trusts besides the system's, or none
    const char* told;  // the cause in Croatian, at the start of the reason
    const char* own;   // libcurl's words, in the brackets
};

// Runs one exit backup that is expected to fail, with a configuration, folder and network of its
// own, so that no case inherits state from the one before it. Only the server side is shared.
void expectToldByItsCause(const FailingMail& c)
{
    QHash<QString, QString> values{{QStringLiteral("korsmtpserverazp"), c.server},
                                   {QStringLiteral("korsmtpimeazp"), account},
                                   {QStringLiteral("korsmtppwdazp"), c.password},
                                   {QStringLiteral("korzippwdazp"), zipPassword}};
    if (!c.caFile.isEmpty())
        values.insert(QStringLiteral("cafile"), c.caFile);
    const TestConfiguration conf(values);
    TestFolder f;
    f.start();
    f.ui().answer(QStringLiteral("yes"));
    platform::NetworkLimits limits;
    // Keeps the silent server case short: the mail gives up after 3 seconds. The 60 seconds
    // allowed below are generous because they also cover making the archive.
    limits.mailSeconds = 3;
    const auto network = platform::makeCurlNetwork(app::trustedCertificatesFile(), limits);
    QElapsedTimer clock;
    clock.start();
    const backup::BackupOutcome outcome = backup::exitBackup(f.app(), *network, {});
    EXPECT_LT(clock.elapsed(), 60000) << c.what;
    // The two flags part here: made tells that the archive exists, done that it was also
    // delivered.
    EXPECT_FALSE(outcome.done) << c.what;
    EXPECT_TRUE(outcome.made) << c.what;  // the archive stays in the folder
    const app::Asked* said = f.ui().last(QStringLiteral("message"));
    ASSERT_TRUE(said) << c.what;
    EXPECT_NE(said->text, QStringLiteral("Poslano.")) << c.what;
    // The Croatian cause has letters outside ASCII and must be decoded as UTF-8; libcurl's words
    // are plain ASCII.
    const QString told = QString::fromUtf8(c.told), own = QString::fromLatin1(c.own);
    EXPECT_TRUE(said->text.contains(told)) << c.what << ": " << said->text.toStdString();
    // Checks the order of the two texts. If libcurl's words are missing, indexOf gives -1, which
    // cannot exceed the position of the cause, so the check fails then too.
    EXPECT_GT(said->text.indexOf(own), said->text.indexOf(told + QStringLiteral(" ")))
        << c.what << ": " << said->text.toStdString();
    EXPECT_FALSE(said->text.contains(mailPassword)) << c.what;
}

TEST_F(MailTest, RefusalsOfTheServerAreToldByTheirCause)
{
    // Each case breaks one thing only. The wrong password comes with a trusted authority, so the
    // TLS handshake succeeds and the login is reached; the untrusted certificate comes with the
    // right password, so the login cannot be the cause.
    for (const FailingMail& c : {
             FailingMail{"wrong password", here(), QStringLiteral("kriva"), authority.caFile(),
                         "poslužitelj je odbio prijavu", "Login denied"},
             FailingMail{"untrusted certificate", here(), mailPassword, QString(),
                         "certifikat poslužitelja nije pouzdan", "SSL certificate problem"},
         })
        expectToldByItsCause(c);
    EXPECT_TRUE(server.mails().empty());
}

// No server at the address, or one that takes the connection and never answers: both are told
// within the mail's time.
TEST(MailFailure, AServerAbsentOrSilentIsToldAndKeepsTheProgramShortly)
{
    // Lives for the whole loop, so its port stays taken while the second case waits on it. Neither
    // case gets as far as a certificate, hence no authority file.
    const SilentPort silent;
    for (const FailingMail& c : {
             FailingMail{"closed port", QStringLiteral("127.0.0.1:%1").arg(closedPort()), mailPassword,
                         QString(), "poslužitelj se ne javlja", "Couldn't connect to server"},
             FailingMail{"silent server", QStringLiteral("127.0.0.1:%1").arg(silent.port()), mailPassword,
                         QString(), "isteklo je vrijeme čekanja", "Timeout was reached"},
         })
        expectToldByItsCause(c);
}

TEST(ExitBackup, NotSetUpSaysSoAndNoAnswerMakesNothing)
{
    // Only the server is set. Account and passwords are left out, which is what makes the backup
    // count as not set up.
    TestConfiguration conf({{QStringLiteral("korsmtpserverazp"), QStringLiteral("127.0.0.1:1")}});
    TestFolder f;
    f.start();
    f.ui().clear();  // what start-up reported
    platform::RecordingNetwork network;
    // The question comes although korzatvaranjeazp is false; "no" ends without an archive.
    ASSERT_FALSE(f.app().settings.flag(QStringLiteral("korzatvaranjeazp")));
    // No answer is queued, and that is taken as "no". The count of one on the next line shows that
    // nothing but the question appeared.
    EXPECT_TRUE(backup::exitBackup(f.app(), network, {}).refused);
    EXPECT_EQ(f.ui().asked.size(), 1u);
    f.ui().answer(QStringLiteral("yes"));
    const backup::BackupOutcome outcome = backup::exitBackup(f.app(), network, {});
    EXPECT_FALSE(outcome.made);
    EXPECT_TRUE(f.ui().messages().last().contains(QStringLiteral("nije postavljena")));
    // It says where the account and the password go: the names, in the configuration file.
    EXPECT_TRUE(f.ui().messages().last().contains(QStringLiteral("korzippwdazp")));
    EXPECT_TRUE(f.ui().messages().last().contains(QDir::toNativeSeparators(conf.path())))
        << f.ui().messages().last().toStdString();
    // The missing setup must be noticed before any work: neither of the two runs may send a mail
    // or leave an archive behind.
    EXPECT_TRUE(network.mails.empty());
    EXPECT_TRUE(QDir(f.dir()).entryList({QStringLiteral("*.zip")}).isEmpty());
}

// A network whose transfers wait until the event loop has run: a transfer that blocked the
// screen's thread would never be let go.
struct GatedNetwork : platform::RecordingNetwork {
    // Must be set before upload is called, because waiting on a future without shared state is
    // undefined. Opening it means fulfilling the promise it came from.
    std::shared_future<void> gate;
    platform::TransferOutcome upload(const platform::FtpUpload& u) override
    {
        RecordingNetwork::upload(u);
        // The limit turns a blocked event loop into a failed outcome after 10 seconds instead of a
        // test that hangs.
        const bool let = gate.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        return {let, let ? QString() : QStringLiteral("the event loop did not run during the transfer")};
    }
};

TEST(Background, TransfersLeaveTheEventLoopRunningAndReportWhenTheyEnd)
{
    std::promise<void> release;
    GatedNetwork network;
    network.gate = release.get_future().share();
    // A timer of 0 ms fires only once an event loop runs. The promise is therefore fulfilled only
    // if waitForTransfer keeps events going while the upload waits at the gate.
    QTimer::singleShot(0, [&] { release.set_value(); });
    const platform::TransferOutcome waited = backup::waitForTransfer([&] { return network.upload({}); });
    EXPECT_TRUE(waited.ok) << waited.error.toStdString();

    // The backup on demand returns while its upload still runs; the outcome is shown at its end.
    TestFolder f;
    f.start();
    f.ui().clear();
    app::Settings& s = f.app().settings;
    s.set(QStringLiteral("korazpgroup"), 2);
    // Nothing connects to this address, since the gated network only records the upload.
    s.set(QStringLiteral("korftpserverazp"), QStringLiteral("ftp://127.0.0.1:1/"));
    std::promise<void> later;
    // A promise can be fulfilled only once, so the second part needs a new one. It is set before
    // the backup starts, so the upload finds the gate shut.
    network.gate = later.get_future().share();
    backup::Transfers transfers;
    // With a Transfers object, done is already true while the upload is still held at the gate. It
    // tells that the upload was handed over, not that it succeeded; the result comes later as a
    // message.
    EXPECT_TRUE(backup::backupOnDemand(f.app(), network, &transfers).done);
    EXPECT_TRUE(transfers.busy());
    EXPECT_TRUE(f.ui().messages().isEmpty());
    later.set_value();
    ASSERT_TRUE(transfers.waitAll(10000));
    EXPECT_EQ(f.ui().messages(),
              QStringList{QStringLiteral("Zaštita podataka je poslana na ftp poslužitelj.")});
}

TEST(Background, AStalledServerIsBrokenOffWhenTheProgramEnds)
{
    // A server that takes the connection and never says a word.
    testing_support::LoopbackSocket server(true);
    ASSERT_TRUE(server.ok());

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.zip")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("zip");
    // Closing writes out the buffered bytes, so the upload finds the complete file.
    file.close();
    const auto network = platform::makeCurlNetwork({});
    backup::Transfers transfers;
    platform::TransferOutcome seen;
    platform::FtpUpload upload;
    upload.url = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
    upload.file = file.fileName();
    // The first function does the transfer, the second receives its outcome. Both capture by
    // reference, so network, upload and seen have to outlive the transfer.
    transfers.start([&] { return network->upload(upload); },
                    [&](const platform::TransferOutcome& o) { seen = o; });
    // Running out of time is the expected result. It shows that the transfer is under way, so the
    // cancel below breaks off a running one and not one that has yet to begin.
    EXPECT_FALSE(transfers.waitAll(1500));  // still waiting for the greeting
    QElapsedTimer clock;
    clock.start();
    network->cancel();
    EXPECT_TRUE(transfers.waitAll(10000));
    // The time counts from the cancel. An end within 5 seconds shows that the cancel took effect
    // and that the wait did not simply use up its 10 seconds.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(seen.ok);
    EXPECT_TRUE(seen.error.contains(QStringLiteral("prekinuto"))) << seen.error.toStdString();
}

struct FtpTest : ::testing::Test {
    FtpServer server{QStringLiteral("skola"), QStringLiteral("Ftp-Tajna-3")};
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.ui().clear();  // what start-up reported
        // The archive's name is built from the school's name.
        f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Škola Čakovec"));
    }
    QString url(const QString& folder) const
    {
        // The address ends in a slash and names only a folder; the archive keeps its own file name
        // on the server, which uploaded() relies on.
        return QStringLiteral("ftp://127.0.0.1:%1/%2/").arg(server.port()).arg(folder);
    }
    QByteArray uploaded(const QString& folder, const QString& archive) const
    {
        return readFile(
            QDir(server.root()).filePath(folder + QLatin1Char('/') + QFileInfo(archive).fileName()));
    }
};

TEST_F(FtpTest, OwnServerGetsTheWholeArchiveInTheBackground)
{
    app::Settings& s = f.app().settings;
    s.set(QStringLiteral("korazpgroup"), 2);
    // The blank before the address, and the one after the user name below, must be trimmed, or the
    // address and the login would not match the server's.
    s.set(QStringLiteral("korftpserverazp"), QStringLiteral(" ") + url(QStringLiteral("zastita")));
    s.set(QStringLiteral("korftpimeazp"), QStringLiteral("skola "));
    s.set(QStringLiteral("korftppwdazp"), QStringLiteral("Ftp-Tajna-3"));
    const auto network = platform::makeCurlNetwork({});
    backup::Transfers transfers;
    const backup::BackupOutcome outcome = backup::backupOnDemand(f.app(), *network, &transfers);
    ASSERT_TRUE(outcome.made) << outcome.message.toStdString();
    EXPECT_TRUE(f.ui().asked.empty());  // option 2 asks nothing
    // The upload runs in the background, so the message and the server's copy can be checked only
    // after this returns true.
    ASSERT_TRUE(transfers.waitAll(60000));
    EXPECT_EQ(f.ui().messages(),
              QStringList{QStringLiteral("Zaštita podataka je poslana na ftp poslužitelj.")});
    EXPECT_EQ(uploaded(QStringLiteral("zastita"), outcome.archive), readFile(outcome.archive));
    EXPECT_TRUE(QFile::exists(outcome.archive));  // the archive stays in the folder
    // EPSV is the extended passive mode that libcurl tries first by default; with the school's own
    // server it stays on.
    EXPECT_TRUE(server.commands().contains(QStringLiteral("EPSV")));
}

TEST_F(FtpTest, BackupServiceAsksFirstAndUploadsWithoutExtendedPassiveMode)
{
    // The backup service takes its address and login from the configuration file, whereas the own
    // server of option 2 takes them from the settings.
    TestConfiguration conf({{QStringLiteral("korftpserver"), url(QStringLiteral("skole"))},
                            {QStringLiteral("korftpime"), QStringLiteral("skola")},
                            {QStringLiteral("korftppwd"), QStringLiteral("Ftp-Tajna-3")}});
    f.app().settings.set(QStringLiteral("korazpgroup"), 3);
    platform::RecordingNetwork none;
    EXPECT_TRUE(backup::backupOnDemand(f.app(), none, nullptr).refused);  // "no" to the question
    EXPECT_TRUE(none.uploads.empty());

    f.ui().answer(QStringLiteral("yes"));
    const auto network = platform::makeCurlNetwork({});
    // Without a Transfers object the upload ends before the call returns, so the server's copy can
    // be read at once and done tells the real result.
    const backup::BackupOutcome outcome = backup::backupOnDemand(f.app(), *network, nullptr);
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(uploaded(QStringLiteral("skole"), outcome.archive), readFile(outcome.archive));
    const QStringList commands = server.commands();
    EXPECT_FALSE(commands.contains(QStringLiteral("EPSV"))) << commands.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("PASV")));
}

TEST_F(FtpTest, RefusedLoginIsReported)
{
    app::Settings& s = f.app().settings;
    s.set(QStringLiteral("korazpgroup"), 2);
    s.set(QStringLiteral("korftpserverazp"), url(QStringLiteral("zastita")));
    s.set(QStringLiteral("korftpimeazp"), QStringLiteral("skola"));
    // Only the password is wrong, so the server is reached and the refusal comes from the login.
    s.set(QStringLiteral("korftppwdazp"), QStringLiteral("kriva-lozinka"));
    const auto network = platform::makeCurlNetwork({});
    const backup::BackupOutcome outcome = backup::backupOnDemand(f.app(), *network, nullptr);
    EXPECT_TRUE(outcome.made);
    EXPECT_FALSE(outcome.done);
    const app::Asked* said = f.ui().last(QStringLiteral("message"));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->icon, app::Icon::Exclamation);
    EXPECT_TRUE(said->text.startsWith(QStringLiteral("Zaštita podataka nije poslana na ftp poslužitelj: ")))
        << said->text.toStdString();
    // Either the server's reply code 530, not logged in, or libcurl's own word is accepted, so the
    // check does not hang on one exact wording.
    EXPECT_TRUE(said->text.contains(QStringLiteral("530"))
                || said->text.contains(QStringLiteral("denied"), Qt::CaseInsensitive))
        << said->text.toStdString();
    EXPECT_FALSE(said->text.contains(QStringLiteral("kriva-lozinka")));
}

}  // namespace
