#pragma once
// What the backup tests share: a certificate authority made for the test with openssl, the test
// servers of servers.py on free ports of 127.0.0.1, 7z, and a veskora.conf for the test.

#include "loopbacksocket.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace backup_testing {

// A test authority and a server certificate for 127.0.0.1 and localhost signed by it.
class TestAuthority {
public:
    TestAuthority();
    QString caFile() const { return dir.filePath(QStringLiteral("ca.pem")); }
    QString certificate() const { return dir.filePath(QStringLiteral("server.pem")); }
    QString key() const { return dir.filePath(QStringLiteral("server.key")); }

private:
    QTemporaryDir dir;
};

// A server of servers.py, killed when the object goes.
class TestServer {
public:
    explicit TestServer(const QStringList& arguments);
    ~TestServer();
    int port() const { return port_; }

private:
    QProcess process;
    int port_ = 0;
};

// An SMTP server with implicit TLS that requires logging in; received mails land in a folder.
class MailServer {
public:
    MailServer(const TestAuthority& authority, const QString& user, const QString& password);
    int port() const { return server->port(); }
    // The mails received so far, each the whole message as sent, with its envelope.
    struct Mail {
        QString from;
        QStringList to;
        bool authenticated = false;
        QByteArray content;
    };
    std::vector<Mail> mails() const;

private:
    QTemporaryDir dir;
    std::unique_ptr<TestServer> server;
};

// An FTP server over root with one account; every command it receives is logged.
class FtpServer {
public:
    FtpServer(const QString& user, const QString& password);
    int port() const { return server->port(); }
    QString root() const { return dir.filePath(QStringLiteral("root")); }
    QStringList commands() const;

private:
    QTemporaryDir dir;
    std::unique_ptr<TestServer> server;
};

// A port of 127.0.0.1 on which nothing listens.
int closedPort();

// A port of 127.0.0.1 that takes connections and never says a word, for as long as it lives.
class SilentPort {
public:
    SilentPort() { EXPECT_TRUE(socket.ok()); }
    int port() const { return socket.port(); }

private:
    // The system completes the handshake of a listening socket by itself; nobody ever reads.
    testing_support::LoopbackSocket socket{true};
};

// Makes link stand for target as the system makes links: a symbolic link, and on Windows a
// junction when target is a folder. False when the system made none that the program sees as a
// link (Wine's CreateSymbolicLinkW answers success and makes nothing).
bool makeLink(const QString& target, const QString& link);

// Runs 7z with arguments; returns its exit code, its output in out.
int sevenZip(const QStringList& arguments, QString* out = nullptr);

// Writes a veskora.conf and points VESKORA_CONFIG at it for as long as the object lives.
class TestConfiguration {
public:
    explicit TestConfiguration(const QHash<QString, QString>& values);
    ~TestConfiguration();
    QString path() const { return dir.filePath(QStringLiteral("veskora.conf")); }

private:
    QTemporaryDir dir;
};

// PRAGMA integrity_check of a database file ("ok" when whole) and the count of a table's rows.
QString integrityOf(const QString& database);
long long rowCount(const QString& database, const QString& table);

// Every file below folder whose bytes contain text (UTF-8, also UTF-16 and base64 forms).
QStringList filesHolding(const QString& folder, const QString& text);

}  // namespace backup_testing
