// makeCurlNetwork: the transfers of the module veskora_curl, loaded at the first transfer (the
// program makes its network at the start, and most runs never send anything).

#include "platform/modules.h"
#include "platform/network.h"

#include <mutex>

namespace platform {
namespace {

using MakeNetwork = Network* (*)(const QString& caFile, const NetworkLimits& limits,
                                 const std::atomic<bool>& stop);

struct Module {
    MakeNetwork make = nullptr;
    QString error;
};

Module loadModule()
{
    const LoadedEntry loaded = loadModuleEntry(QStringLiteral("veskora_curl"), "veskoraMakeCurlNetwork");
    return {reinterpret_cast<MakeNetwork>(loaded.entry), loaded.error};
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
