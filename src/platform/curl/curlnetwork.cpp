// The transfers through libcurl, built as a module of its own (veskora_curl) that the platform
// layer loads at the first transfer (platform/networkmodule.cpp): libcurl and its TLS, Kerberos and
// LDAP libraries, some thirty shared objects, are then no part of the program's start. Trust: the system's
// certificate bundle together with the extra file given, handed to curl as one PEM blob, so that adding a
// school's own authority never drops the public ones and verification is never switched off (Windows:
// see trustedCertificates).

#include "platform/causes.h"
#include "platform/network.h"
#include "platform/readwhole.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace platform {
namespace {

struct Reading {
    QByteArray bytes;
    qsizetype at = 0;
    QFile* file = nullptr;
};

size_t readPart(char* buffer, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Reading*>(user);
    const qint64 room = qint64(size * count);
    if (r->file) {
        const qint64 n = r->file->read(buffer, room);
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
    const qint64 n = std::min<qint64>(room, r->bytes.size() - r->at);
    memcpy(buffer, r->bytes.constData() + r->at, size_t(n));
    r->at += n;
    return size_t(n);
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

class CurlNetwork : public Network {
public:
    // stop: the flag of the network that the program holds (it cancels through that one).
    CurlNetwork(const QString& caFile, NetworkLimits l, const std::atomic<bool>& stop)
        : extraCa(caFile), limits(l), stopped(stop)
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    TransferOutcome upload(const FtpUpload& u) override
    {
        QFile file(u.file);
        if (!file.open(QIODevice::ReadOnly))
            return {false, QStringLiteral("datoteka %1 se ne može pročitati").arg(u.file)};
        QString base = u.url.trimmed();
        if (!base.contains(QLatin1String("://")))
            base.prepend(QStringLiteral("ftp://"));
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        const QByteArray url =
            (base + QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(u.file).fileName()))).toUtf8();

        Handle h(this);
        if (!h.ok())
            return {false, QStringLiteral("mreža nije dostupna")};
        Reading reading;
        reading.file = &file;
        const QByteArray user = u.user.toUtf8(), password = u.password.toUtf8();
        curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h.curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h.curl, CURLOPT_READFUNCTION, readPart);
        curl_easy_setopt(h.curl, CURLOPT_READDATA, &reading);
        curl_easy_setopt(h.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        curl_easy_setopt(h.curl, CURLOPT_FTP_USE_EPSV, u.extendedPassive ? 1L : 0L);
        curl_easy_setopt(h.curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));  // TLS when the server offers it
        curl_easy_setopt(h.curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h.curl, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
        return h.perform();
    }

    TransferOutcome sendMail(const MailEnvelope& e, const QByteArray& message) override
    {
        QString server = e.server.trimmed();
        const qsizetype scheme = server.indexOf(QLatin1String("://"));
        if (scheme >= 0)
            server = server.mid(scheme + 3);
        if (server.endsWith(QLatin1Char('/')))
            server.chop(1);
        if (server.isEmpty())
            return {false, QStringLiteral("poslužitelj pošte nije zadan")};
        if (!server.contains(QLatin1Char(':')))
            server += QStringLiteral(":465");
        const QByteArray url = (QStringLiteral("smtps://") + server).toUtf8();

        Handle h(this);
        if (!h.ok())
            return {false, QStringLiteral("mreža nije dostupna")};
        const QByteArray user = e.user.toUtf8(), password = e.password.toUtf8();
        const QByteArray from = (QLatin1Char('<') + e.from + QLatin1Char('>')).toUtf8();
        curl_slist* rcpt = nullptr;
        for (const QString& r : e.recipients)
            rcpt = curl_slist_append(rcpt, (QLatin1Char('<') + r + QLatin1Char('>')).toUtf8().constData());
        Reading reading;
        reading.bytes = message;
        curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h.curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(h.curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(h.curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h.curl, CURLOPT_READFUNCTION, readPart);
        curl_easy_setopt(h.curl, CURLOPT_READDATA, &reading);
        curl_easy_setopt(h.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(h.curl, CURLOPT_TIMEOUT, long(limits.mailSeconds));
        TransferOutcome outcome = h.perform();
        curl_slist_free_all(rcpt);
        return outcome;
    }

private:
    // One easy handle with what every transfer shares: time-outs, the cancel check, the trust.
    struct Handle {
        explicit Handle(CurlNetwork* n) : net(n), curl(curl_easy_init())
        {
            if (!curl)
                return;
            errors[0] = 0;
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(n->limits.connectSeconds));
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&n->stopped));
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            try {
                trust = n->trustedCertificates(curl);
            } catch (const ReadError& e) {
                trustProblem = e.message();  // never a transfer without the trust it was set up with
            }
            if (!trust.isEmpty()) {
                curl_blob blob{trust.data(), size_t(trust.size()), CURL_BLOB_COPY};
                curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
            }
        }
        ~Handle()
        {
            if (curl)
                curl_easy_cleanup(curl);
        }
        bool ok() const { return curl != nullptr; }
        TransferOutcome perform()
        {
            if (!trustProblem.isEmpty())
                return {false, trustProblem};
            const CURLcode code = curl_easy_perform(curl);
            if (code == CURLE_OK)
                return {true, {}};
            if (net->stopped)
                return {false, QStringLiteral("slanje je prekinuto jer se program zatvara")};
            // libcurl's own words go in brackets after the cause told in Croatian.
            QString own = QString::fromUtf8(curl_easy_strerror(code));
            const QString detail = QString::fromUtf8(errors).trimmed();
            if (!detail.isEmpty() && detail != own)
                own += QStringLiteral(": ") + detail;
            long response = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
            if (response >= 400)
                own += QStringLiteral("; odgovor poslužitelja %1").arg(response);
            const QString text = explainCause(causeOfTransferCode(int(code)), own);
            return {false, text};
        }
        CurlNetwork* net;
        CURL* curl;
        char errors[CURL_ERROR_SIZE];
        QByteArray trust;
        QString trustProblem;
    };

    // The system's bundle and the extra file as one PEM text; empty when there is no extra file
    // (curl then uses the system's bundle by itself). Windows' libcurl (Schannel) has no bundle
    // file: without an extra file Windows checks the server against its own trusted roots; with one,
    // libcurl checks it against that file's authorities alone, and by a DNS name only (a server
    // named by its IP address does not match).
    QByteArray trustedCertificates(CURL* curl) const
    {
        if (extraCa.isEmpty())
            return {};
        QByteArray pem;
        char* system = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &system) == CURLE_OK && system) {
            try {
                pem = readWholeFile(QString::fromLocal8Bit(system), certificatesFileLimit) + '\n';
            } catch (const ReadError&) {
                // Without the system's bundle only the extra file's authorities are trusted.
            }
        }
        // The file the configuration names is read with a bound: a device or a huge file is refused.
        return pem + readWholeFile(extraCa, certificatesFileLimit);
    }

    QString extraCa;
    NetworkLimits limits;
    const std::atomic<bool>& stopped;
};

}  // namespace

}  // namespace platform

// The module's one entry, found by name; the caller owns the network, which ends its transfers
// soon once stop is set.
extern "C" Q_DECL_EXPORT platform::Network* veskoraMakeCurlNetwork(const QString& caFile,
                                                                   const platform::NetworkLimits& limits,
                                                                   const std::atomic<bool>& stop)
{
    return new platform::CurlNetwork(caFile, limits, stop);
}
