/*
 * Sorts error numbers from the system and from libcurl into the few values of Cause, and turns a
 * Cause into a Croatian sentence. The causeOf functions only classify, and a code that none of
 * them lists becomes Cause::Other, never a failure. explainCause() then joins the words of
 * describeCause() with the component's own text. No state is kept, but a system code must be
 * classified by the function for its own numbering, since errno and Windows codes use the same
 * numbers for different things.
 */
#include "platform/causes.h"

#include <cerrno>
#include <curl/curl.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

QString describeCause(Cause cause)
{
    switch (cause) {
    case Cause::DiskFull:
        return QStringLiteral("disk je pun");
    case Cause::ReadOnly:
        return QStringLiteral("mapa ili datoteka je samo za čitanje");
    case Cause::Missing:
        return QStringLiteral("mapa ili datoteka ne postoji");
    case Cause::InUse:
        return QStringLiteral("datoteku drži otvorenu drugi program");
    case Cause::NoServer:
        return QStringLiteral(
            "poslužitelj se ne javlja (provjerite vezu s internetom i adresu poslužitelja)");
    case Cause::Untrusted:
        return QStringLiteral("certifikat poslužitelja nije pouzdan");
    case Cause::LoginRefused:
        return QStringLiteral("poslužitelj je odbio prijavu (korisničko ime ili lozinka nisu ispravni)");
    case Cause::TimedOut:
        return QStringLiteral("isteklo je vrijeme čekanja na poslužitelj");
    // Leaves the switch for the general sentence below. With no default label, compilers can warn
    // when a new Cause has no words here.
    case Cause::Other:
        break;
    }
    return QStringLiteral("uzrok nije prepoznat");
}

Cause causeOfSystemError(int error)
{
    switch (error) {
    case ENOSPC:
    // A file-size limit and, below, a used-up quota count as a full disk, because the write fails
    // for want of room in each case. EDQUOT is not defined on every system, hence the guard.
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Cause::DiskFull;
    // Missing permission is told in the same words as a read-only file system.
    case EACCES:
    case EPERM:
    case EROFS:
        return Cause::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return Cause::Missing;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return Cause::InUse;
    default:
        return Cause::Other;
    }
}

#ifdef _WIN32
Cause causeOfWindowsError(unsigned long error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Cause::DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return Cause::ReadOnly;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Cause::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Cause::InUse;
    default:
        return Cause::Other;
    }
}
#endif

// The build decides how the number is read: 5 is access denied on Windows but EIO on Linux, which
// ends as Other.
Cause causeOfNativeError(long error)
{
#ifdef _WIN32
    return causeOfWindowsError(static_cast<unsigned long>(error));
#else
    return causeOfSystemError(static_cast<int>(error));
#endif
}

Cause causeOfTransferCode(int curlCode)
{
    switch (CURLcode(curlCode)) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    // From here on a connection may have been made and then broken off; the user is told the same
    // as when no server was found.
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return Cause::NoServer;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return Cause::Untrusted;
    case CURLE_LOGIN_DENIED:
        return Cause::LoginRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return Cause::TimedOut;
    // Takes in CURLE_OK as well, so call this only after a transfer has failed.
    default:
        return Cause::Other;
    }
}

QString explainCause(Cause cause, const QString& componentText)
{
    const QString own = componentText.trimmed();
    // A text of blanks alone counts as none, which avoids empty brackets after the sentence.
    return own.isEmpty() ? describeCause(cause) : QStringLiteral("%1 (%2)").arg(describeCause(cause), own);
}

}  // namespace platform
