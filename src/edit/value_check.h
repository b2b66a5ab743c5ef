#pragma once
// Whether the loader can read a new value text where an old one stood,
// before an edit puts it into a file. Kept apart from the edits themselves:
// it follows the loader's reading of values and changes with it.

#include <string>
#include <string_view>

#include "model/records.h"
#include "model/registries.h"

// What kind of line the value stands in.
enum class ValuePlace {
    Key,     // a key's value, a modifier's amount, an armor entry
    Define,  // the value of a #define: only a number or a percentage keeps it a macro with a number
};

// Empty when the loader reads `newText` as a value of the old one's kind: a
// number, a macro with a number, an #ADD/#SUBTRACT/#MULTIPLY/#DIVIDE
// expression of them, a percentage where the old value was one (and not
// where it was not), a range end ("Min:"/"Max:") where the old value was
// one. Otherwise the German reason. `line`, when not 0, is the line of the
// value in a single data file: a macro defined only below it is not known
// there yet.
std::string checkValueText(std::string_view oldText, std::string_view newText, const Registries& data,
                           ValuePlace place = ValuePlace::Key, LineNo line = 0);

// A value as the user types it, in the window or in "--setze", checked
// as above. A German user writes "262,5" for the number the data write
// "262.5": a number with one decimal comma is taken with a point. A number
// with both a comma and a point ("2,5.0", "1.000,5") is refused, since
// either could be the decimal sign.
struct TypedValue {
    std::string Reason;      // empty when accepted; else why not, in German
    std::string Text;        // what goes into the data: the typed text with each decimal comma a point
    bool CommaRead = false;  // a decimal comma was read as a point
};
TypedValue checkTypedValue(std::string_view oldText, std::string_view typed, const Registries& data,
                           ValuePlace place = ValuePlace::Key, LineNo line = 0);
