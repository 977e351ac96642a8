#pragma once
// The numbered choices of the settings and the screens as types. The settings file keeps the
// numbers; fromSetting and toSetting are the one place that turns a number into a choice and back.
// A number the program does not know stays what it is, so each user of a choice keeps its own
// answer for it (no table line, the associated program, ...).

#include "store/store.h"

#include <QString>

namespace app {

class Settings;

// korimpr: how a pupil's name is written.
enum class NameOrder { FirstNameFirst = 1, SurnameFirst = 2 };

// korporkom: the order and text of the pupil pick list.
enum class PickOrder { ByCode = 1, ByName = 2 };

// korcrte: the lines of a printed table ("mreža", "vodoravne crte", "okomite crte", "bez crta",
// "stisnuto").
enum class LineStyle { Grid = 1, Horizontal = 2, Vertical = 3, NoLines = 4, Compact = 5 };

// korpr_*: the program that shows an output file ("default browser", "word", "excel",
// "k-meleon", "firefox").
enum class Viewer { DefaultBrowser = 1, Word = 2, Excel = 3, KMeleon = 4, Firefox = 5 };

// The view of the practice-days screens, "pregled" (by pupil) or "unos" (as entered).
enum class EntryView { Overview = 1, AsEntered = 2 };

template <typename Choice>
constexpr Choice fromSetting(int number)
{
    return static_cast<Choice>(number);
}

template <typename Choice>
constexpr int toSetting(Choice choice)
{
    return static_cast<int>(choice);
}

NameOrder nameOrder(const Settings& settings);                    // korimpr
PickOrder pickOrder(const Settings& settings);                    // korporkom
LineStyle lineStyle(const Settings& settings);                    // korcrte
Viewer viewer(const Settings& settings, const QString& setting);  // a korpr_ setting
store::RegisterOrder registerOrder(const Settings& settings);     // korporedakcov

}  // namespace app
