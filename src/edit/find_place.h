#pragma once
// The place of a value named the way the command line names it: a macro
// ("GONDOR_FIGHTER_HEALTH", its #define as the loader uses it) or a key of a
// block ("GondorFighter.MaxHealth", "Weapon:GondorSword.Damage", the first
// line of that key in the block, nested modules included). A key that
// stands in the block more than once takes the number of its line, from 1
// ("Weapon:GondorSword.Damage[2]": the second nugget's Damage); an armor's
// entry is named by its damage type ("Armor:SoldierArmor.SLASH": the line
// "Armor = SLASH 85%", its percentage). Reads the lines of the data as
// loaded; changes nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "edit/edit_list.h"
#include "edit/value_check.h"
#include "loader/data_source.h"
#include "model/registries.h"

struct ValuePlaceFound {
    EditRequest Request;      // File (absolute path), Line, Start, Length and OldText; NewText empty
    ValuePlace Place = ValuePlace::Key;
    std::size_t ScannedLine = 0;  // the line as the load counts it
    std::string Shown;            // the file and line as texts name them
    // The keys the value is given to: the key of its line (for an armor's
    // entry "Armor"); for a macro, the key of every line whose value it is.
    std::vector<std::string> Keys;
};

// A name the data do not have. `Known` holds the names of that kind they
// do have (macros, blocks, a block's keys), in their order, for the
// nearest ones to be suggested.
class UnknownNameError : public EditError {
public:
    UnknownNameError(const std::string& text, std::string typed, std::vector<std::string> known)
        : EditError(text), Typed(std::move(typed)), Known(std::move(known)) {}
    std::string Typed;
    std::vector<std::string> Known;
};

// Throws EditError with a German text that names what is unknown: a macro
// without a numeric #define, a block, a key or an armor entry the data do
// not have (as UnknownNameError), a line number past the key's last line, a
// key that the block only inherits (naming the block that holds its line), a
// name that blocks of several kinds share without a kind given, or a value
// there that is no number. `data` and `source` come from the same lines.
ValuePlaceFound findValuePlace(std::string_view name, const Registries& data, const SourceText& source);

// The byte span of the value an edit of a data line changes, as the line's
// raw bytes count it: a #define's value, or a key's value as the loader
// reads it; where that is a word the loader reads as no number (SLASH in
// "Armor = SLASH 50%", HEALTH in "Modifier = HEALTH 25"), the value after
// the word. False when the line holds no such value.
bool lineValueSpan(std::string_view raw, ValuePlace place, const Registries& data, std::size_t& start,
                   std::size_t& length);
