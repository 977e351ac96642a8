// makeCurlNetwork: the transfers of the module veskora_curl, loaded at the first transfer (the
// program makes its network at the start, and most runs never send anything). The module
// lies beside the program (the build), in the program's library folder (an installed program), or
// where the build made it (the tests and benchmarks of the build tree).

#include "platform/network.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <mutex>

namespace platform {
namespace {

using MakeNetwork = Network* (*)(const QString& caFile, const NetworkLimits& limits,
                                 const std::atomic<bool>& stop);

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

// The network the program holds: the module's network is made at the first transfer and ends
// its transfers by this one's flag. Without the module every transfer fails and says why.
class ModuleNetwork : public Network {
public:
    ModuleNetwork(const QString& trusted, NetworkLimits given) : caFile(trusted), limits(given) {}
    TransferOutcome upload(const FtpUpload& upload) override
    {
        Network* curl = loaded();
        return curl ? curl->upload(upload) : TransferOutcome{false, error};
    }
    TransferOutcome sendMail(const MailEnvelope& envelope, const QByteArray& message) override
    {
        Network* curl = loaded();
        return curl ? curl->sendMail(envelope, message) : TransferOutcome{false, error};
    }

private:
    Network* loaded()
    {
        std::call_once(once, [this] {
            static const Module module = loadModule();
            if (module.make)
                network.reset(module.make(caFile, limits, cancelled));
            else
                error =
                    QStringLiteral("mrežni modul programa (veskora_curl) nije učitan: %1").arg(module.error);
        });
        return network.get();
    }

    QString caFile;
    NetworkLimits limits;
    std::once_flag once;
    std::unique_ptr<Network> network;
    QString error;
};

}  // namespace

std::unique_ptr<Network> makeCurlNetwork(const QString& caFile, NetworkLimits limits)
{
    return std::make_unique<ModuleNetwork>(caFile, limits);
}

}  // namespace platform
