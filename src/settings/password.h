#pragma once
// The change of the program password from the page "lozinka": the old password (trimmed,
// upper-cased) must match the stored digest, the two new entries must be equal (case counts,
// trailing blanks do not) and at most ten characters long. On success the digest of the new
// password is stored and every setting is saved. Each outcome is told in a message box.

namespace app {
class App;
}

namespace settings {

// Reads the three entry fields korpwd1 (old), korpwd2 and korpwd3 (new, twice). True when changed.
bool changeProgramPassword(app::App& app);

}  // namespace settings
