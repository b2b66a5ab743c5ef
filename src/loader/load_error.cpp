/*
 * Puts together the German texts of errors. A ScanError passes its parts through placeText for its
 * message and also keeps them one by one, so the load can name the file later. germanText sorts an
 * exception by its type and gives out its own text only where that is German.
 */
#include "loader/load_error.h"

#include <new>
#include <system_error>
#include <typeinfo>

#include "arith/numbers.h"
#include "loader/line_text.h"
#include "loader/text_file.h"

// The base class is built first, so placeText still reads the strings before the members take them
// over.
ScanError::ScanError(std::size_t line_, std::string lineText_, std::string block_, std::string reason_)
    : std::runtime_error(placeText(line_, block_, lineText_, reason_)),
      line(line_),
      lineText(std::move(lineText_)),
      block(std::move(block_)),
      reason(std::move(reason_)) {}

std::string placeText(std::size_t line, std::string_view block, std::string_view lineText, std::string_view reason) {
    std::string text;
    if (line > 0) text = "Zeile " + std::to_string(line);
    if (!block.empty()) {
        text += text.empty() ? "" : " ";
        text.append("(").append(block).append(")");
    }
    // With neither line nor block the colon goes too, and the text starts with the quoted line or
    // the reason.
    if (!text.empty()) text += ": ";
    if (!lineText.empty()) text.append("\"").append(lineText).append("\" \xE2\x80\x93 ");  // " – "
    text.append(reason);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string quotedLine(std::string_view line) { return shownText(trim(line)); }

std::string germanText(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return "Nicht genug Arbeitsspeicher.";
    // system_error is itself a runtime_error, so it must be caught here or its own text would
    // reach the last return.
    if (const auto* system = dynamic_cast<const std::system_error*>(&e))
        return "Systemfehler: " + systemErrorText(system->code().default_error_condition().value()) + ".";
    // Everything the program throws itself is a runtime_error with a German
    // text; the rest of the standard library's errors are faults of the
    // program, whose English texts would tell a user nothing.
    if (!dynamic_cast<const std::runtime_error*>(&e) || dynamic_cast<const std::range_error*>(&e) ||
        dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::underflow_error*>(&e))
        return "Interner Fehler des Programms.";
    return e.what();
}
