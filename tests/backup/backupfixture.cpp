/*
 * Sets up what the backup tests run against: certificates, servers in processes of their own,
 * links and a configuration file, and looks into the databases and folders that result. Order
 * matters where one piece feeds another: the certificate files must exist before the mail server
 * starts, and a port is known only once the server process has printed it. Servers and tests meet
 * in temporary folders, where a server leaves mails or a command log that the reading methods
 * parse anew at each call. Setup failures show up as gtest failures, while the link and database
 * helpers report theirs in the returned value.
 */
#include "backupfixture.h"

#include "loopbacksocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <sqlite3.h>

#include "platform/links.h"

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#endif

namespace backup_testing {
namespace {

QString serversScript() { return QStringLiteral(VESKORA_TEST_SOURCE_DIR "/backup/servers.py"); }

// Returns nothing because the ASSERT macros demand it; a failed one ends this function, not its
// caller. The bare file names in the arguments are resolved in dir.
void openssl(const QStringList& arguments, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace

TestAuthority::TestAuthority()
{
    const QString d = dir.path();
    QFile ext(dir.filePath(QStringLiteral("server.ext")));
    EXPECT_TRUE(ext.open(QIODevice::WriteOnly));
    // Clients check the address they connect to against subjectAltName, so both the IP address and
    // localhost have to be listed.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // With -x509 the output is a self-signed certificate instead of a request, and -nodes leaves
    // the key without a passphrase, so openssl does not stop to ask for one.
    openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
             QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=Veskora test authority")},
            d);
    openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("server.key"),
             QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1")},
            d);
    // Needs the files of both steps before it and server.ext. The extensions reach the certificate
    // through -extfile.
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
             QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
             QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
            d);
}

TestServer::TestServer(const QStringList& arguments)
{
    // Error output goes to the test's own, which leaves standard output to the PORT line read
    // below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{serversScript()} + arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    QByteArray line;
    // The line may come in pieces, so they are joined until the line break. The loop also ends
    // when nothing arrives for 20 seconds or the process has ended.
    while (!line.endsWith('\n') && process.waitForReadyRead(20000))
        line += process.readLine();
    EXPECT_TRUE(line.startsWith("PORT ")) << line.toStdString();
    // From "PORT 40123" the five characters of "PORT " are skipped, which leaves 40123. Text that
    // is not a number gives 0.
    port_ = line.mid(5).trimmed().toInt();
}

TestServer::~TestServer()
{
    process.kill();
    // Waits for the end, so that the process is gone before its QProcess is destroyed.
    process.waitForFinished(5000);
}

MailServer::MailServer(const TestAuthority& authority, const QString& user, const QString& password)
{
    server = std::make_unique<TestServer>(QStringList{QStringLiteral("smtp"), authority.certificate(),
                                                      authority.key(), user, password, dir.path()});
}

std::vector<MailServer::Mail> MailServer::mails() const
{
    std::vector<Mail> out;
    // The mails come in the order of their file names.
    for (const QString& name :
         QDir(dir.path()).entryList({QStringLiteral("mail-*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Mail m;
        m.from = o.value(QStringLiteral("from")).toString();
        for (const QJsonValue& v : o.value(QStringLiteral("to")).toArray())
            m.to << v.toString();
        m.authenticated = o.value(QStringLiteral("authenticated")).toBool();
        // The message travels as base64 because a JSON string holds text and not arbitrary bytes.
        m.content = QByteArray::fromBase64(o.value(QStringLiteral("content")).toString().toLatin1());
        out.push_back(m);
    }
    return out;
}

FtpServer::FtpServer(const QString& user, const QString& password)
{
    // The folder is made before the server that serves it starts. The log lies beside root, so it
    // does not turn up among the served files.
    QDir().mkpath(root());
    server = std::make_unique<TestServer>(QStringList{QStringLiteral("ftp"), root(), user, password,
                                                      dir.filePath(QStringLiteral("commands.log"))});
}

QStringList FtpServer::commands() const
{
    QFile f(dir.filePath(QStringLiteral("commands.log")));
    // No log file yet counts as no commands, not as a failure.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int closedPort()
{
    const int port = testing_support::closedPort();
    EXPECT_GT(port, 0);
    return port;
}

#ifdef _WIN32
namespace {

// A junction's reparse data: the folder it stands for, as an NT path, and an empty print name.
struct MountPointData {
    // The system reads this structure byte for byte, so the order and size of the fields are
    // fixed: 8 bytes of header, four WORDs, then the names.
    DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    WORD dataLength = 0;
    WORD reserved = 0;
    WORD substituteOffset = 0;
    WORD substituteLength = 0;
    WORD printOffset = 0;
    WORD printLength = 0;
    wchar_t names[MAX_PATH + 8] = {};
};

bool makeJunction(const QString& target, const QString& link)
{
    const std::wstring nt = (QStringLiteral("\\??\\") + QDir::toNativeSeparators(target)).toStdWString();
    // The length limit leaves room in names for the closing zeros of both names. The link starts
    // as a new empty folder, so nothing may stand at that path yet.
    if (nt.size() > MAX_PATH || !QDir().mkdir(link))
        return false;
    MountPointData data;
    // Lengths and offsets are in bytes and leave out the closing zeros. For the folder C:\a the NT
    // path has 8 characters: substituteLength is 16, printOffset 18 and dataLength 8 + 18 + 2 =
    // 28, and 36 bytes are sent with the header.
    data.substituteLength = WORD(nt.size() * sizeof(wchar_t));
    data.printOffset = WORD(data.substituteLength + sizeof(wchar_t));
    std::copy(nt.begin(), nt.end(), data.names);
    data.dataLength = WORD(4 * sizeof(WORD) + data.printOffset + sizeof(wchar_t));
    // Opening a folder takes the backup flag; the reparse flag opens the link itself instead of
    // following it.
    const HANDLE h =
        CreateFileW(QDir::toNativeSeparators(link).toStdWString().c_str(), GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD written = 0;
    const bool made = h != INVALID_HANDLE_VALUE
                      && DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, DWORD(8 + data.dataLength),
                                         nullptr, 0, &written, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    // Takes the empty folder away again, so that a failure does not leave an ordinary folder in
    // the link's place.
    if (!made)
        QDir().rmdir(link);
    return made;
}

}  // namespace
#endif

bool makeLink(const QString& target, const QString& link)
{
#ifdef _WIN32
    // A junction needs no special right, unlike a symbolic link, but can stand only for a folder.
    // What the calls return is not used; the check at the end decides.
    if (QFileInfo(target).isDir())
        makeJunction(target, link);
    else
        CreateSymbolicLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                            QDir::toNativeSeparators(target).toStdWString().c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
#else
    QFile::link(target, link);
#endif
    return platform::isLink(QFileInfo(link));
}

int sevenZip(const QStringList& arguments, QString* out)
{
    QProcess p;
    p.start(QStringLiteral("7z"), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // A crash gives -1, which keeps it apart from the codes 7z itself returns.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TestConfiguration::TestConfiguration(const QHash<QString, QString>& values)
{
    QFile f(path());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (auto it = values.begin(); it != values.end(); ++it)
        f.write((it.key() + QStringLiteral(" = ") + it.value() + QLatin1Char('\n')).toUtf8());
    f.close();
    // The variable belongs to the whole process and the destructor removes it without restoring an
    // earlier value, so two of these objects must not overlap. The file is closed first, so that a
    // reader finds all of it.
    qputenv("VESKORA_CONFIG", path().toUtf8());
}

TestConfiguration::~TestConfiguration() { qunsetenv("VESKORA_CONFIG"); }

namespace {

// Read only and untouched: no journal is made beside the file being looked at.
int openUntouched(const QString& database, sqlite3** db)
{
    // The path is encoded because a "?" in it would start the parameters: "a?b.db" becomes
    // "a%3Fb.db". With immutable SQLite takes no locks and does not look for changes, so nothing
    // may write to the file meanwhile.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(database, "/") + "?immutable=1";
    return sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

}  // namespace

// Gives the first row of the check, or SQLite's error text when the check cannot run, or "does not
// open".
QString integrityOf(const QString& database)
{
    sqlite3* db = nullptr;
    QString answer = QStringLiteral("does not open");
    if (openUntouched(database, &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            answer = QString::fromUtf8(sqlite3_errmsg(db));
        // Has to come before the close, which refuses while a statement is still open. After a
        // failed prepare the statement is null, and that is allowed.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

// Any failure gives -1, so a missing table is not mistaken for an empty one, which gives 0. The
// table's name goes into the SQL text because a name cannot be bound as a parameter.
long long rowCount(const QString& database, const QString& table)
{
    sqlite3* db = nullptr;
    long long n = -1;
    if (openUntouched(database, &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray q = "SELECT count(*) FROM " + table.toUtf8();
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

QStringList filesHolding(const QString& folder, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Two bytes for each UTF-16 unit, in the machine's byte order and without a byte order mark.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray b64 = utf8.toBase64();
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        // The path counts too, so a file can be listed for its name alone. If folder's own path
        // held the text, every readable file below it would be listed.
        if (bytes.contains(utf8) || bytes.contains(utf16) || bytes.contains(b64) || path.contains(text))
            found << path;
    }
    return found;
}

}  // namespace backup_testing
