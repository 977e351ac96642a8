// makeCurlNetwork: the transfers of the module veskora_curl, loaded at the first call. The module
// lies beside the program (the build), in the program's library folder (an installed program), or
// where the build made it (the tests and benchmarks of the build tree).

#include "platform/network.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform {
namespace {

using MakeNetwork = Network* (*)(const QString& caFile, const NetworkLimits& limits);

struct Module {
    MakeNetwork make = nullptr;
    QString error;
};

// The module stays loaded until the program ends: its networks may outlive any one caller.
Module loadModule()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QDir program(QCoreApplication::applicationDirPath());
        folders << program.path() << program.filePath(QStringLiteral(VESKORA_MODULE_FOLDER_FROM_PROGRAM));
    }
    folders << QStringLiteral(VESKORA_MODULE_BUILD_FOLDER);
    Module module;
    for (const QString& folder : folders) {
        QLibrary library(QDir(folder).filePath(QStringLiteral("veskora_curl")));
        if (!library.load()) {
            if (module.error.isEmpty())
                module.error = library.errorString();
            continue;
        }
        module.make = reinterpret_cast<MakeNetwork>(library.resolve("veskoraMakeCurlNetwork"));
        if (module.make)
            return module;
        module.error = library.errorString();
    }
    return module;
}

// Without the module every transfer fails and says why; nothing is reported as sent.
class MissingNetwork : public Network {
public:
    explicit MissingNetwork(const QString& why)
        : error(QStringLiteral("mrežni modul programa (veskora_curl) nije učitan: %1").arg(why))
    {
    }
    TransferOutcome upload(const FtpUpload&) override { return {false, error}; }
    TransferOutcome sendMail(const MailEnvelope&, const QByteArray&) override { return {false, error}; }

private:
    QString error;
};

}  // namespace

std::unique_ptr<Network> makeCurlNetwork(const QString& caFile, NetworkLimits limits)
{
    static const Module module = loadModule();
    if (!module.make)
        return std::make_unique<MissingNetwork>(module.error);
    return std::unique_ptr<Network>(module.make(caFile, limits));
}

}  // namespace platform
