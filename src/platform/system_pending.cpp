// TEMPORARY stand-in until the system platform lands: records instead of acting.
// Delete this file when linuxplatform.cpp exists.
#include "platform/platform.h"

namespace platform {
std::unique_ptr<Platform> makeSystemPlatform() { return std::make_unique<RecordingPlatform>(); }
}
