#include "app/settingsdefaults.h"

namespace app {
namespace {

using store::Kind;

// clang-format off
constexpr SettingDefault defaults[] = {
    // the school
    {"korime1",              Kind::C, ""},  // school name; also decides the safety copy
    {"korime2a",             Kind::C, ""},  // the two parts of the address
    {"korime2b",             Kind::C, ""},
    {"korime2",              Kind::C, ""},  // the address as printed, composed at start
    {"kormjesto",            Kind::C, ""},
    {"korumjestu",           Kind::C, ""},
    {"koroib",               Kind::C, ""},
    {"korosoba",             Kind::C, ""},
    {"korosoba1",            Kind::C, ""},
    {"kortelefon",           Kind::C, ""},
    {"koremail",             Kind::C, ""},
    {"korziro",              Kind::C, ""},
    {"kornazivzupanije",     Kind::C, "Primorsko-goranska"},
    {"kordisa",              Kind::C, ""},
    {"korrkdp",              Kind::C, ""},
    {"korsgrop",             Kind::C, ""},
    {"korgodina",            Kind::C, "2020"},
    {"korosnovica2",         Kind::N, "0"},  // forced to the current minimum basis at every start
    {"korimpr",              Kind::N, "1"},
    {"korsifraministarstvo", Kind::C, ""},
    // the ministry; kormin3, korminmail and korminoib come from the configuration
    {"kormin1",              Kind::C, "Ministarstvo znanosti,"},
    {"kormin2",              Kind::C, "obrazovanja i športa"},
    {"kormin3",              Kind::C, ""},
    {"korminmail",           Kind::C, ""},
    {"korminoib",            Kind::C, ""},
    {"korprilog2",           Kind::C, "5607"},
    // viewers and programs
    {"korputtp",             Kind::C, ""},  // word processor, found at start
    {"korputtk",             Kind::C, ""},  // spreadsheet program, found at start
    {"korputkmeleon",        Kind::C, "c:\\program files\\k-meleon\\k-meleon.exe"},
    {"korputfirefox",        Kind::C, ""},  // found at start
    {"korputknjizenje",      Kind::C, "..\\knjizenje\\knjizenje.exe"},
    {"korbrowser",           Kind::N, "1"},
    {"korpr_kcov",           Kind::N, "1"},
    {"korpr_kispisplace",    Kind::N, "1"},
    {"korcrte",              Kind::N, "1"},
    {"korexcel",             Kind::C, "excel"},
    {"kordirproracxls",      Kind::C, ""},
    // lists and imports
    {"korporedakcov",        Kind::N, "1"},
    {"korporkom",            Kind::N, "1"},
    {"korprikazcov",         Kind::N, "1"},
    {"korpathimport",        Kind::C, ""},
    {"korpathplista1",       Kind::C, ""},
    // the insurance registration list, file and form
    {"kordatpocos",          Kind::D, "03/09/2012"},
    {"kordatpreos",          Kind::D, "31/08/2013"},
    {"kordatum",             Kind::D, "03/09/2012"},
    {"korkamos",             Kind::N, "1"},
    {"korcovradi",           Kind::N, "1"},
    {"kordpo",               Kind::D, "01/09/2011"},
    {"kordpo1",              Kind::D, "01/09/2011"},
    {"kordpro",              Kind::D, ""},
    {"kordpro1",             Kind::D, ""},
    {"koroos",               Kind::C, "328"},
    {"koroko",               Kind::C, ""},
    {"kor13a1",              Kind::L, "true"},
    {"kor13a2",              Kind::L, "false"},
    {"kor13a3",              Kind::L, "false"},
    {"kor13a4",              Kind::L, "false"},
    {"kor13a5",              Kind::L, "false"},
    {"kor13a6",              Kind::L, "false"},
    {"kor13a7",              Kind::L, "false"},
    {"kor13a8",              Kind::L, "false"},
    {"kor13a9",              Kind::L, "false"},
    {"kor13a10",             Kind::L, "false"},
    {"kor13a11",             Kind::L, "false"},
    {"kor13a12",             Kind::L, "false"},
    {"kordattp",             Kind::D, ""},  // the day of the start
    {"kordatpro",            Kind::D, ""},
    {"korobv1",              Kind::C, ""},  // the ministry's payer number: configuration
    {"korobv2",              Kind::C, ""},
    // data protection
    {"korazpgroup",          Kind::N, "0"},  // 0 becomes 3 at start
    {"kordirazp",            Kind::N, "0"},
    {"korftpazp",            Kind::N, "0"},
    {"korinternetazp",       Kind::N, "0"},
    {"korputazp",            Kind::C, ""},
    {"korftpserverazp",      Kind::C, ""},
    {"korftpimeazp",         Kind::C, ""},
    {"korftppwdazp",         Kind::C, ""},
    {"korftpserver",         Kind::C, ""},  // the backup service's account: configuration
    {"korftpime",            Kind::C, ""},
    {"korftppwd",            Kind::C, ""},
    {"korftpport",           Kind::C, "21"},
    {"korsmtpserverazp",     Kind::C, ""},  // the exit backup's mail account: configuration
    {"korsmtpimeazp",        Kind::C, ""},
    {"korsmtppwdazp",        Kind::C, ""},
    {"korzippwdazp",         Kind::C, ""},
    {"korpokretazp",         Kind::L, "false"},
    {"korzatvaranjeazp",     Kind::L, "false"},
    {"korstick",             Kind::C, "E"},
    // the program password and the entry fields of the settings screen
    {"korfina",              Kind::C, ""},
    {"korpwd1",              Kind::C, ""},
    {"korpwd2",              Kind::C, ""},
    {"korpwd3",              Kind::C, ""},
    // the screen colours, red + 256 * green + 65536 * blue
    {"boja1",                Kind::N, "8437760"},   // (0, 192, 128)
    {"boja2",                Kind::N, "33023"},     // (255, 128, 0)
    {"boja3",                Kind::N, "11786751"},  // (255, 217, 179)
    {"boja4",                Kind::N, "11730943"},  // (255, 255, 178)
};
// clang-format on

}  // namespace

std::span<const SettingDefault> settingDefaults() { return defaults; }

}  // namespace app
