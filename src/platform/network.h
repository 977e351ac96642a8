#pragma once
// Network transfer of the backups: an FTP upload and an SMTP mail over SSL. One interface; the
// program's implementation uses libcurl, the tests' one records what would have been sent.
// Certificates are always verified: against the system's store, plus the certificates of the file
// that the configuration's cafile names. No password is ever part of a URL, a message or an error.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {

struct FtpUpload {
    QString url;  // ftp://host[:port]/folder/ (the file's name is added to it)
    QString user, password;
    QString file;                 // the local file to send
    bool extendedPassive = true;  // false: EPSV switched off, plain PASV
};

struct MailEnvelope {
    QString server;  // host, or host:port; port 465 (SMTP over SSL) when none is named
    QString user, password;
    QString from;
    QStringList recipients;
};

struct TransferOutcome {
    bool ok = false;
    QString error;  // the failure in words (the server's answer where there is one)
};

class Network {
public:
    virtual ~Network() = default;
    // Both block until done, failed or timed out; run them away from the screen's thread.
    virtual TransferOutcome upload(const FtpUpload& upload) = 0;
    // message is the whole mail: headers, a blank line, the body, CR LF line ends.
    virtual TransferOutcome sendMail(const MailEnvelope& envelope, const QByteArray& message) = 0;
    // Makes every running and later transfer end soon with a failure (the program is ending).
    void cancel() { cancelled = true; }

protected:
    std::atomic<bool> cancelled{false};
};

// The program's transfers. caFile: extra trusted certificates (PEM), may be empty.
// Mail gives up after mailSeconds in all; an upload after connectSeconds without a connection or
// stallSeconds without progress.
struct NetworkLimits {
    int connectSeconds = 15;
    int mailSeconds = 45;
    int stallSeconds = 30;
};
std::unique_ptr<Network> makeCurlNetwork(const QString& caFile, NetworkLimits limits = {});

// The tests' transfers: recorded, answered with outcome.
class RecordingNetwork : public Network {
public:
    struct Mail {
        MailEnvelope envelope;
        QByteArray message;
    };
    std::vector<FtpUpload> uploads;
    std::vector<Mail> mails;
    TransferOutcome outcome{true, {}};

    TransferOutcome upload(const FtpUpload& u) override
    {
        uploads.push_back(u);
        return outcome;
    }
    TransferOutcome sendMail(const MailEnvelope& e, const QByteArray& m) override
    {
        mails.push_back({e, m});
        return outcome;
    }
};

}  // namespace platform
