#pragma once
// The table of every setting the program knows, with its kind and default, as data.

#include "store/schema.h"

#include <span>

namespace app {

struct SettingDefault {
    const char* name;
    store::Kind kind;
    // C: the text; N: a number written with a point; D: dd/mm/yyyy or empty; L: "true" or "false".
    const char* value;
};

// Every setting in the order of the table. Settings named by configuredSettings() take their
// default from the configuration instead; kordattp is set to the day of the start by start-up.
std::span<const SettingDefault> settingDefaults();

}  // namespace app
