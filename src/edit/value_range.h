#pragma once
// Values the game cannot mean: a number that its key can never have (a
// negative health, cost, count, time or distance, a percentage that takes
// away more than everything). Such a value is taken, since it may be meant
// as a test, but the user is told. Kept beside the check of a value text,
// which says whether the loader can read it at all.

#include <string>
#include <string_view>

#include "model/registries.h"

// Empty when `key` may have the value `valueText` (a number, percentage,
// macro or expression as the loader reads it, "Min:"/"Max:" allowed);
// otherwise the German text why the game cannot mean it ("\"-50\" für
// MaxHealth: Lebenspunkte sind nie negativ."). A text the
// loader cannot read is left to checkValueText and gives nothing here.
// Keys are compared with A to Z case ignored; an empty key (a macro that no
// line takes) is checked as a percentage only.
std::string valueRangeWarning(std::string_view key, std::string_view valueText, const Registries& data);
// The reason alone, without the value and key it is about ("Lebenspunkte
// sind nie negativ."), for a message about several keys at once.
std::string valueRangeReason(std::string_view key, std::string_view valueText, const Registries& data);

// The key of a data line "KEY = ...", for the warning of a line's value;
// empty for a line without one (a #define, a header).
std::string_view keyOfLine(std::string_view line);
